#pragma once
// Magnet links: the prefix, the one reader of the info hash a link names, and the
// decoder of a hash's two written forms.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace btseeker::torrent {

inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

// True when the text begins with kMagnetPrefix, letter case included.
bool isMagnetLink(std::string_view text);

struct MagnetHash {
    // The hash as written: the value of the link's first "xt=urn:btih:" parameter
    // (letter case of the name ignored) when that holds 40 hex digits or 32 base32
    // characters, whatever parameters follow (display name, trackers with ":" in them);
    // otherwise the text after the link's last ":", the whole text when it has none.
    // So a bare "magnet:?xt=urn:btih:" followed by a text without ":" gives that text.
    std::string hash;
    // hash came from an "xt=urn:btih:" parameter holding one of the two forms.
    bool named = false;
};

// The one reader of the info hash in a magnet link or a result link; every place that
// takes a hash out of a link asks it.
MagnetHash readMagnetHash(std::string_view link);

using InfoHashBytes = std::array<unsigned char, 20>;

// The 20 bytes an info hash names: 40 hex digits or 32 base32 characters (RFC 4648
// alphabet), either in any letter case; nothing for any other text.
std::optional<InfoHashBytes> decodeInfoHash(std::string_view digits);

}  // namespace btseeker::torrent
