#pragma once
// The magnet-link rule shared by every place that takes a hash out of a link.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace btseeker::torrent {

inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

// True when the text begins with kMagnetPrefix, letter case included.
bool isMagnetLink(std::string_view text);

// The text after the last ":" (the whole text when there is none). Parameters
// after the hash are not split off.
std::string infoHashFromMagnet(std::string_view link);

using InfoHashBytes = std::array<unsigned char, 20>;

// The 20 bytes an info hash names: 40 hex digits or 32 base32 characters (RFC 4648
// alphabet), either in any letter case; nothing for any other text.
std::optional<InfoHashBytes> decodeInfoHash(std::string_view digits);

}  // namespace btseeker::torrent
