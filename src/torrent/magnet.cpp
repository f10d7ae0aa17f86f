#include "torrent/magnet.h"

namespace btseeker::torrent {

bool isMagnetLink(std::string_view text) { return text.starts_with(kMagnetPrefix); }

std::string infoHashFromMagnet(std::string_view link)
{
    const std::size_t colon = link.rfind(':');
    return std::string(colon == std::string_view::npos ? link : link.substr(colon + 1));
}

}  // namespace btseeker::torrent
