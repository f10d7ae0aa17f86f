#pragma once
// One loaded .torrent file: its bytes and the top-level dictionary's keys and
// raw values. A plain value type; copies are deep.

#include <string>
#include <string_view>
#include <vector>

namespace btseeker::torrent {

struct TorrentFile {
    std::string rawData;                 // the whole file, copied by load
    std::vector<std::string> topKeys;    // top-level keys in file order, duplicates kept
    std::vector<std::string> topValues;  // raw value of each key (see bencode.h)
    int parsedLength = 0;                // bytes of the top-level dictionary, "d" and "e" included

    // Copies the bytes and reads the top-level dictionary. False when it cannot
    // be read to its end; the pairs read before the fault are kept all the same.
    bool load(std::string_view fileBytes);

    // SHA-1 of the encoded info dictionary ("d" + value of the first "info" key
    // + "e") as 40 upper-case hex digits; empty without an "info" value.
    std::string infoHash() const;
};

}  // namespace btseeker::torrent
