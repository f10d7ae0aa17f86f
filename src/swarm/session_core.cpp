#include "swarm/session_core.h"

#include "swarm/torrent_core.h"

#include <libtorrent/alert_types.hpp>
#include <libtorrent/posix_disk_io.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/settings_pack.hpp>

#include <cerrno>
#include <optional>
#include <set>
#include <vector>

namespace btseeker::swarm {

namespace {

lt::settings_pack sessionSettings(const SwarmOptions &options)
{
    lt::settings_pack pack;
    const std::string port = std::to_string(options.listenPort);
    std::string interfaces = options.listenAddress + ":" + port;
    if (options.listenAddress == "0.0.0.0")
        interfaces += ",[::]:" + port;
    pack.set_str(lt::settings_pack::listen_interfaces, interfaces);
    pack.set_bool(lt::settings_pack::enable_dht, options.dht);
    pack.set_bool(lt::settings_pack::enable_lsd, options.localDiscovery);
    pack.set_bool(lt::settings_pack::enable_upnp, options.portMapping);
    pack.set_bool(lt::settings_pack::enable_natpmp, options.portMapping);
    pack.set_int(lt::settings_pack::upload_rate_limit,
                 static_cast<int>(options.uploadLimitBytesPerSecond));
    pack.set_int(lt::settings_pack::alert_mask,
                 static_cast<int>(static_cast<std::uint32_t>(
                     lt::alert_category::status | lt::alert_category::error
                     | lt::alert_category::storage | lt::alert_category::piece_progress)));
    // Ending must not wait for trackers: no stopped-announce at all.
    pack.set_int(lt::settings_pack::stop_tracker_timeout, 0);
    // Peers behind one address (a household, a loopback test) are separate peers.
    pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip, true);
    // A viewer waits on the swarm: a peer that left is tried again soon.
    pack.set_int(lt::settings_pack::min_reconnect_time, 1);
    pack.set_int(lt::settings_pack::peer_connect_timeout, 5);
    // The session's tick hands out the connections' bandwidth quota: a short one keeps
    // a near, fast link busy (a fetch and a seek are faster with it). Connecting to new
    // peers stays once a second whatever the tick; see add() for a torrent's first ones.
    pack.set_int(lt::settings_pack::tick_interval, 100);
    // Outgoing connections in TCP: a peer without uTP refuses a TCP connection at once,
    // while a uTP attempt waits out its time-out first, and uTP's delay-based
    // congestion control holds a stream on a near, fast link well below its speed.
    // Incoming uTP is still taken.
    pack.set_bool(lt::settings_pack::enable_outgoing_utp, false);
    // A torrent waits with no file asked for between its metadata and the first
    // stream: the seeds it found stay connected for that stream.
    pack.set_bool(lt::settings_pack::close_redundant_connections, false);
    return pack;
}

// No room left, or the user's quota on it used up.
bool diskFull(const lt::error_code &error)
{
    return error == boost::system::errc::no_space_on_device
           || (error.category() == boost::system::system_category() && error.value() == EDQUOT);
}

// Under the torrent's mutex: the first disk error stops the torrent's streams.
void takeDiskError(TorrentCore &torrent, const lt::error_code &error)
{
    if (!torrent.failure.empty())
        return;
    torrent.diskFull = diskFull(error);
    torrent.failure = torrent.diskFull ? "the disk of the cache folder is full"
                                       : "the cache folder fails: " + error.message();
}

}  // namespace

SessionCore::SessionCore(const SwarmOptions &opts)
    : options(opts), cache(opts.cacheFolder, opts.cacheLimitBytes)
{
}

SessionCore::~SessionCore() { shutDown(); }

bool SessionCore::start(std::string &reason)
{
    try {
        lt::session_params params(sessionSettings(options));
        // The posix back end never maps the files: streaming a large file does not
        // grow the resident memory by its mapped pages.
        params.disk_io_constructor = lt::posix_disk_io_constructor;
        session = std::make_unique<lt::session>(std::move(params));
    } catch (const std::exception &error) {
        reason = std::string("cannot start the swarm session: ") + error.what();
        return false;
    }
    session->set_alert_notify([this] {
        const std::lock_guard lock(alertMutex);
        alertsWaiting = true;
        alertsArrived.notify_one();
    });
    alertThread = std::thread([this] { takeAlerts(); });
    return true;
}

std::shared_ptr<TorrentCore> SessionCore::add(lt::add_torrent_params params,
                                              const std::string &infoHash,
                                              std::shared_ptr<const lt::torrent_info> metadata,
                                              std::string &reason, FileChooser chooser)
{
    const std::lock_guard adding(addMutex);
    std::set<std::string> active;
    std::shared_ptr<TorrentCore> previous;
    {
        const std::lock_guard lock(torrentsMutex);
        if (ended) {
            reason = "the swarm session has ended";
            return nullptr;
        }
        for (const auto &[handle, weak] : torrents) {
            if (const auto torrent = weak.lock()) {
                if (torrent->infoHash == infoHash)
                    previous = torrent;
                else
                    active.insert(torrent->infoHash);
            }
        }
    }
    if (previous)
        remove(*previous);
    if (!cache.prepare(infoHash, active, reason))
        return nullptr;

    auto torrent = std::make_shared<TorrentCore>();
    torrent->session = weak_from_this();
    torrent->infoHash = infoHash;
    torrent->savePath = cache.folderOf(infoHash).string();
    if (metadata) {
        const std::lock_guard lock(torrent->mutex);
        if (!torrent->takeMetadata(metadata)) {
            reason = torrent->failure;
            return nullptr;
        }
    }
    params.save_path = torrent->savePath;
    // Every torrent is added paused and resumed by hand (a magnet link's at once, a
    // .torrent's when a file is asked for): libtorrent connects a resumed torrent's
    // known peers (x.pe=) at once, while an added one waits for the session's
    // once-a-second connect round.
    params.flags &= ~lt::torrent_flags::auto_managed;
    params.flags |= lt::torrent_flags::paused;
    // A peer told that we want nothing is, from then on, asked for two blocks at a time
    // (libtorrent ends its slow start on "not interested"), a tenth of a near link's
    // speed; and a seed closes a connection on which neither side wants anything.
    if (metadata) {
        // So a torrent with its metadata meets no peer before a file is asked for.
        params.flags |= lt::torrent_flags::default_dont_download;
    } else if (chooser) {
        // And a magnet link's torrent wants its files until its metadata comes, when
        // the chooser names the one to keep (what comes of the others meanwhile is the
        // few blocks asked for in that moment).
        params.flags |= lt::torrent_flags::sequential_download;
        torrent->chooser = std::move(chooser);
    } else {
        params.flags |= lt::torrent_flags::default_dont_download;
    }

    const std::lock_guard lock(torrentsMutex);
    lt::error_code error;
    const lt::torrent_handle handle = session->add_torrent(std::move(params), error);
    if (error) {
        reason = "cannot add the torrent: " + error.message();
        return nullptr;
    }
    {
        const std::lock_guard torrentLock(torrent->mutex);
        torrent->handle = handle;
    }
    torrents[handle] = torrent;
    if (!metadata)
        handle.resume();
    return torrent;
}

void SessionCore::remove(TorrentCore &torrent)
{
    lt::torrent_handle handle;
    {
        const std::lock_guard lock(torrent.mutex);
        torrent.stopped = true;
        handle = torrent.handle;
    }
    torrent.changed.notify_all();
    const std::lock_guard lock(torrentsMutex);
    if (torrents.erase(handle) && session)
        session->remove_torrent(handle);
}

void SessionCore::shutDown()
{
    const std::lock_guard adding(addMutex);
    std::map<lt::torrent_handle, std::weak_ptr<TorrentCore>> left;
    {
        const std::lock_guard lock(torrentsMutex);
        if (ended)
            return;
        ended = true;
        left.swap(torrents);
    }
    for (const auto &[handle, weak] : left) {
        if (const auto torrent = weak.lock()) {
            {
                const std::lock_guard lock(torrent->mutex);
                torrent->stopped = true;
            }
            torrent->changed.notify_all();
        }
    }
    if (session) {
        session->set_alert_notify([] {});
        {
            const std::lock_guard lock(alertMutex);
            quitting = true;
        }
        alertsArrived.notify_one();
        alertThread.join();
        // Without stopped-announces the network thread has nothing to wait for.
        lt::session_proxy ending = session->abort();
        session.reset();
    }
    if (!options.keepFiles)
        cache.empty();
}

void SessionCore::takeAlerts()
{
    std::vector<lt::alert *> alerts;
    for (;;) {
        {
            std::unique_lock lock(alertMutex);
            alertsArrived.wait(lock, [this] { return alertsWaiting || quitting; });
            if (quitting)
                return;
            alertsWaiting = false;
        }
        session->pop_alerts(&alerts);
        for (lt::alert *alert : alerts)
            dispatch(alert);
    }
}

std::shared_ptr<TorrentCore> SessionCore::find(const lt::torrent_handle &handle)
{
    const std::lock_guard lock(torrentsMutex);
    const auto it = torrents.find(handle);
    return it == torrents.end() ? nullptr : it->second.lock();
}

void SessionCore::dispatch(lt::alert *alert)
{
    const auto *about = dynamic_cast<const lt::torrent_alert *>(alert);  // alert_cast wants the exact type
    if (!about)
        return;
    const std::shared_ptr<TorrentCore> torrent = find(about->handle);
    if (!torrent)
        return;
    bool refused = false;
    std::optional<std::vector<lt::download_priority_t>> keepOnly;
    {
        const std::lock_guard lock(torrent->mutex);
        if (const auto *a = lt::alert_cast<lt::piece_finished_alert>(alert)) {
            const auto piece = static_cast<std::size_t>(static_cast<int>(a->piece_index));
            if (piece < torrent->verified.size())
                torrent->verified[piece] = true;
        } else if (lt::alert_cast<lt::metadata_received_alert>(alert)) {
            refused = !torrent->takeMetadata(about->handle.torrent_file());
            if (!refused && torrent->chooser)
                keepOnly = torrent->chosenPriorities();
        } else if (lt::alert_cast<lt::torrent_checked_alert>(alert)) {
            // Pieces found on disk: a kept cache, or a torrent opened again.
            const lt::torrent_status status = about->handle.status(lt::torrent_handle::query_pieces);
            for (std::size_t i = 0; i < torrent->verified.size(); ++i)
                torrent->verified[i] = status.pieces.get_bit(lt::piece_index_t(static_cast<int>(i)));
        } else if (const auto *a = lt::alert_cast<lt::read_piece_alert>(alert)) {
            const int piece = static_cast<int>(a->piece);
            if (a->error)
                takeDiskError(*torrent, a->error);
            else
                torrent->keepPiece(piece, {a->buffer, a->size});
        } else if (lt::alert_cast<lt::hash_failed_alert>(alert)) {
            ++torrent->hashFailures;
        } else if (const auto *a = lt::alert_cast<lt::file_error_alert>(alert)) {
            takeDiskError(*torrent, a->error);
        } else if (const auto *a = lt::alert_cast<lt::torrent_error_alert>(alert)) {
            takeDiskError(*torrent, a->error);
        } else {
            return;
        }
    }
    torrent->changed.notify_all();
    if (keepOnly)
        about->handle.prioritize_files(*keepOnly);
    if (refused)
        remove(*torrent);
}

}  // namespace btseeker::swarm
