#pragma once
// Torrents made for the local swarm, written as .torrent files.

#include <filesystem>
#include <string>
#include <vector>

namespace btseeker::testing {

enum class TorrentKind {
    V1,      // what every client speaks
    Hybrid,  // v1 and v2 metadata, padding files between the files
};

struct MadeTorrent {
    std::filesystem::path torrentFile;
    std::filesystem::path contentFolder;  // holds the torrent's name, a file or a folder
    std::string infoHash;                 // 40 upper-case hex digits (v1)
};

// A .torrent of contentFolder/name written to torrentFile.
MadeTorrent makeTorrent(const std::filesystem::path &contentFolder, const std::string &name,
                        TorrentKind kind, int pieceSize, const std::vector<std::string> &trackers,
                        const std::filesystem::path &torrentFile);

// "magnet:?xt=urn:btih:HASH" and the parameters given, joined with "&".
std::string magnetLink(const std::string &infoHash, const std::vector<std::string> &parameters);

// The 32-character base32 form of a 40-digit hex info hash.
std::string base32InfoHash(const std::string &hexInfoHash);

// bytes pseudo-random bytes from seed (the same for the same seed).
std::string patternBytes(std::size_t bytes, unsigned seed);

}  // namespace btseeker::testing
