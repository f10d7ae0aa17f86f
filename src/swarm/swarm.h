#pragma once
// Playing from the swarm: a libtorrent session for the process, made at first use.
//
// A Swarm that is never asked to open anything makes no session, no socket and no
// thread. open() starts the session and a thread of the Swarm's own that takes the
// session's alerts and wakes whoever waits on a torrent. Every member of Swarm,
// SwarmTorrent and FileStream may be called from any thread; the waits (waitForFiles,
// FileStream::read) block their caller until the awaited thing happened, the torrent
// or stream was stopped, or it failed.
//
// Lifetime: SwarmTorrent and FileStream share the swarm's state, so they may outlive
// the Swarm; once it is shut down their waits return at once as stopped.
// Teardown is bounded: no stopped-announce is sent to trackers, the session's own
// threads are told to end and not waited for beyond that.
//
// Files: each torrent's files go to CACHE/INFOHASH/, whatever names the torrent holds;
// a torrent naming a file outside that folder is refused. Only the file a stream or
// fetch asks for downloads; a .torrent's torrent meets no peer before that.

#include "swarm/swarm_options.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace btseeker::swarm {

struct SwarmFile {
    int index = 0;     // 0-based among the torrent's real files (padding is not listed)
    std::string path;  // UTF-8, "/"-separated, below the torrent's folder
    long long size = 0;
};

struct SwarmListing {
    std::string infoHash;  // 40 upper-case hex digits
    std::string name;
    std::vector<SwarmFile> files;
};

struct SwarmStatus {
    int peers = 0;
    int seeds = 0;
    long long downloadBytesPerSecond = 0;
    long long uploadBytesPerSecond = 0;
    long long hashFailures = 0;  // pieces that failed their check and are fetched again
    bool hasFiles = false;       // the metadata is known
    bool stopped = false;
    std::string failure;  // why the torrent stopped on an error; empty otherwise
    bool diskFull = false;  // that error: the disk of the cache folder has no room left
};

struct TorrentCore;
class FileStream;

// Picks, once a magnet link's metadata is known, the file a stream will ask for first
// (its listing index; -1: none). Runs on the swarm's alert thread.
using FileChooser = std::function<int(const SwarmListing &listing)>;

class SwarmTorrent {
public:
    explicit SwarmTorrent(std::shared_ptr<TorrentCore> core);
    ~SwarmTorrent();  // stops the torrent
    SwarmTorrent(const SwarmTorrent &) = delete;
    SwarmTorrent &operator=(const SwarmTorrent &) = delete;

    std::string infoHash() const;

    // Waits for the metadata (a magnet link's comes from the peers) and gives the file
    // list; false with the reason when it did not come within timeout, the torrent was
    // stopped or failed.
    bool waitForFiles(std::chrono::milliseconds timeout, SwarmListing &listing,
                      std::string &reason);

    // Streams file index of the listing; null with the reason when there is no such
    // file or the metadata is not known yet.
    std::unique_ptr<FileStream> openFile(int index, std::string &reason);

    SwarmStatus status() const;

    // The file's place in the cache, and whether every piece of it is verified.
    std::string filePath(int index) const;
    bool fileComplete(int index) const;

    // Tells the torrent of a peer to connect to (as a magnet link's x.pe= does).
    void addPeer(const std::string &address, int port);

    // Waits until the torrent's alert-fed counters satisfy done (hash failures,
    // verified pieces), it stops or fails, or timeout; true when done held.
    bool waitUntil(const std::function<bool(const SwarmStatus &)> &done,
                   std::chrono::milliseconds timeout);

    // Removes the torrent from the session at once: no more downloading or uploading,
    // every wait returns. The files stay in the cache.
    void stop();

private:
    std::shared_ptr<TorrentCore> m_core;
};

struct SessionCore;
struct ParsedTorrent;

class Swarm {
public:
    explicit Swarm(SwarmOptions options);
    ~Swarm();  // shutDown()
    Swarm(const Swarm &) = delete;
    Swarm &operator=(const Swarm &) = delete;

    // True once open() has made the session.
    bool started() const;

    // Adds a magnet link (hex or base32 btih, tr=, x.pe=) or the path of a .torrent
    // file; null with the reason for a bad link or file, or a session that cannot start.
    // chooser: see FileChooser; without one a magnet link's torrent wants nothing until
    // a stream asks, and its first stream starts slowly.
    std::unique_ptr<SwarmTorrent> open(const std::string &link, std::string &reason,
                                       FileChooser chooser = {});
    // The same for the bytes of a .torrent file (its trackers and metadata with it).
    std::unique_ptr<SwarmTorrent> openTorrentBytes(const std::string &bytes, std::string &reason);

    // The port the session accepts peers on; 0 before it started.
    int listenPort() const;

    // Ends the session, bounded in time, and empties the cache unless keepFiles. An
    // open() after it (or racing it on another thread) fails: no session is made again.
    void shutDown();

    const SwarmOptions &options() const { return m_options; }

private:
    std::unique_ptr<SwarmTorrent> add(ParsedTorrent parsed, std::string &reason,
                                      FileChooser chooser = {});

    SwarmOptions m_options;
    mutable std::mutex m_startMutex;
    std::shared_ptr<SessionCore> m_core;  // null until the first open()
    bool m_ended = false;                 // shutDown() was called
};

}  // namespace btseeker::swarm
