#include "torrent/torrent_file.h"

#include "torrent/bencode.h"
#include "torrent/digest.h"

namespace btseeker::torrent {

bool TorrentFile::load(std::string_view fileBytes)
{
    rawData.assign(fileBytes);
    // A reused object must not keep the pairs of an earlier file when this one
    // does not even start a dictionary.
    topKeys.clear();
    topValues.clear();
    parsedLength = 0;
    return parseDictionary(rawData, topKeys, topValues, parsedLength);
}

std::string TorrentFile::infoHash() const
{
    for (std::size_t i = 0; i < topKeys.size(); ++i) {
        if (topKeys[i] != "info")
            continue;
        // The last key may have no value ("d4:infoe" or a fault after the key).
        if (i >= topValues.size())
            return {};
        return digestHex({"d", topValues[i], "e"});
    }
    return {};
}

}  // namespace btseeker::torrent
