#include "swarm_world/made_torrents.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/torrent_info.hpp>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace btseeker::testing {

namespace fs = std::filesystem;

MadeTorrent makeTorrent(const fs::path &contentFolder, const std::string &name, TorrentKind kind,
                        int pieceSize, const std::vector<std::string> &trackers,
                        const fs::path &torrentFile)
{
    lt::file_storage files;
    lt::add_files(files, (contentFolder / name).string());
    lt::create_torrent maker(files, pieceSize,
                             kind == TorrentKind::V1 ? lt::create_torrent::v1_only
                                                     : lt::create_flags_t{});
    for (const std::string &tracker : trackers)
        maker.add_tracker(tracker);
    lt::set_piece_hashes(maker, contentFolder.string());
    std::vector<char> bytes;
    lt::bencode(std::back_inserter(bytes), maker.generate());
    std::ofstream(torrentFile, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const lt::torrent_info info(lt::span<char const>(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())), lt::from_span);
    std::string hash;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char byte : info.info_hashes().v1) {
        hash.push_back(kDigits[static_cast<unsigned char>(byte) >> 4]);
        hash.push_back(kDigits[static_cast<unsigned char>(byte) & 0xF]);
    }
    return {torrentFile, contentFolder, hash};
}

std::string magnetLink(const std::string &infoHash, const std::vector<std::string> &parameters)
{
    std::string link = "magnet:?xt=urn:btih:" + infoHash;
    for (const std::string &parameter : parameters)
        link += "&" + parameter;
    return link;
}

std::string base32InfoHash(const std::string &hexInfoHash)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hexInfoHash.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hexInfoHash.substr(i, 2), nullptr, 16)));
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 5) {
            text.push_back(kAlphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    return text;
}

std::string patternBytes(std::size_t bytes, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string text(bytes, '\0');
    for (char &c : text)
        c = static_cast<char>(generator() & 0xFF);
    return text;
}

}  // namespace btseeker::testing
