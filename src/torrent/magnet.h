#pragma once
// The magnet-link rule shared by every place that takes a hash out of a link.

#include <string>
#include <string_view>

namespace btseeker::torrent {

inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

// True when the text begins with kMagnetPrefix, letter case included.
bool isMagnetLink(std::string_view text);

// The text after the last ":" (the whole text when there is none). Parameters
// after the hash are not split off.
std::string infoHashFromMagnet(std::string_view link);

}  // namespace btseeker::torrent
