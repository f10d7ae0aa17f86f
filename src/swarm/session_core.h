#pragma once
// The libtorrent session and the thread that takes its alerts. Internal to the swarm
// library.
//
// Locks: addMutex lets one add run at a time and none while the session ends, so two
// threads adding one torrent meet one after the other (the second replaces the first)
// and the cache is never prepared for a torrent while it is emptied; torrentsMutex
// guards the torrent map and is held while a torrent is added, so the alert thread
// never sees an alert of a torrent it does not know yet; alertMutex guards only the
// "alerts are waiting" flag, set from libtorrent's own thread. They are taken in that
// order, and a TorrentCore's mutex after torrentsMutex, never before it.

#include "swarm/cache_folder.h"
#include "swarm/swarm.h"
#include "swarm/swarm_options.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/session.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace btseeker::swarm {

struct TorrentCore;

struct SessionCore : std::enable_shared_from_this<SessionCore> {
    SessionCore(const SwarmOptions &options);
    ~SessionCore();

    // Makes the session and starts the alert thread; false with the reason on failure.
    bool start(std::string &reason);

    // Adds the torrent (a previous one with the same hash is stopped first).
    std::shared_ptr<TorrentCore> add(lt::add_torrent_params params, const std::string &infoHash,
                                     std::shared_ptr<const lt::torrent_info> metadata,
                                     std::string &reason, FileChooser chooser);
    void remove(TorrentCore &torrent);
    void shutDown();

    SwarmOptions options;
    CacheFolder cache;
    std::unique_ptr<lt::session> session;

private:
    void takeAlerts();
    void dispatch(lt::alert *alert);
    std::shared_ptr<TorrentCore> find(const lt::torrent_handle &handle);

    std::mutex addMutex;
    std::mutex torrentsMutex;
    std::map<lt::torrent_handle, std::weak_ptr<TorrentCore>> torrents;
    bool ended = false;

    std::mutex alertMutex;
    std::condition_variable alertsArrived;
    bool alertsWaiting = false;
    bool quitting = false;
    std::thread alertThread;
};

}  // namespace btseeker::swarm
