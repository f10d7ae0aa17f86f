#pragma once
// The state one torrent shares between its SwarmTorrent, its streams and the alert
// thread. Internal to the swarm library: it names libtorrent's types.

#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_info.hpp>

#include <boost/shared_array.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace btseeker::swarm {

struct SessionCore;
struct SwarmListing;

struct TorrentCore {
    std::weak_ptr<SessionCore> session;
    std::string infoHash;  // 40 upper-case hex digits
    std::string savePath;  // CACHE/INFOHASH

    // Everything below is guarded by mutex; changed is notified on every change.
    mutable std::mutex mutex;
    std::condition_variable changed;
    lt::torrent_handle handle;
    std::shared_ptr<const lt::torrent_info> info;  // null until the metadata is known
    std::vector<lt::file_index_t> realFiles;       // listing index -> the torrent's index
    std::vector<bool> verified;                    // per piece
    long long hashFailures = 0;

    // Verified pieces read back for the streams, the newest last; at most
    // kKeptPieceBytes (and at least two pieces) are kept.
    struct PieceBytes {
        boost::shared_array<char> bytes;
        int size = 0;
    };
    std::map<int, PieceBytes> pieces;
    std::deque<int> pieceOrder;
    std::set<int> piecesAsked;
    static constexpr long long kKeptPieceBytes = 16LL * 1024 * 1024;
    void keepPiece(int piece, PieceBytes bytes);

    // Names the file to keep once a magnet link's metadata comes; empty otherwise.
    std::function<int(const SwarmListing &)> chooser;

    std::string failure;
    bool diskFull = false;  // the failure is the cache's disk having no room
    bool stopped = false;

    // Under mutex: the metadata is known; checks that every path stays in savePath.
    // False with failure set when a name leads outside.
    bool takeMetadata(std::shared_ptr<const lt::torrent_info> metadata);
    bool ended() const { return stopped || !failure.empty(); }

    // Under mutex, with the metadata known.
    SwarmListing listing() const;
    // The file priorities that keep only the chooser's file (none for -1).
    std::vector<lt::download_priority_t> chosenPriorities() const;
};

}  // namespace btseeker::swarm
