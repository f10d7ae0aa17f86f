#include "swarm/swarm.h"

#include "swarm/file_stream.h"
#include "swarm/session_core.h"
#include "swarm/torrent_core.h"

#include <libtorrent/torrent_status.hpp>

#include <boost/asio/ip/address.hpp>

namespace btseeker::swarm {

namespace {

// The pieces holding file index of the listing: [first, end).
std::pair<int, int> pieceSpan(const TorrentCore &core, int index)
{
    const lt::file_storage &files = core.info->files();
    const lt::file_index_t file = core.realFiles[static_cast<std::size_t>(index)];
    const long long offset = files.file_offset(file);
    const long long size = files.file_size(file);
    const long long pieceLength = core.info->piece_length();
    const int first = static_cast<int>(offset / pieceLength);
    const int end = size == 0 ? first : static_cast<int>((offset + size - 1) / pieceLength) + 1;
    return {first, end};
}

bool validIndex(const TorrentCore &core, int index)
{
    return core.info && index >= 0 && static_cast<std::size_t>(index) < core.realFiles.size();
}

}  // namespace

SwarmTorrent::SwarmTorrent(std::shared_ptr<TorrentCore> core) : m_core(std::move(core)) {}

SwarmTorrent::~SwarmTorrent() { stop(); }

std::string SwarmTorrent::infoHash() const { return m_core->infoHash; }

bool SwarmTorrent::waitForFiles(std::chrono::milliseconds timeout, SwarmListing &listing,
                                std::string &reason)
{
    std::unique_lock lock(m_core->mutex);
    const bool arrived = m_core->changed.wait_for(
        lock, timeout, [this] { return m_core->info || m_core->ended(); });
    if (m_core->info) {
        listing = m_core->listing();
        return true;
    }
    if (!m_core->failure.empty())
        reason = m_core->failure;
    else if (m_core->stopped)
        reason = "stopped";
    else if (!arrived)
        reason = "no metadata from the peers within "
                 + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count())
                 + " seconds";
    return false;
}

std::unique_ptr<FileStream> SwarmTorrent::openFile(int index, std::string &reason)
{
    lt::torrent_handle handle;
    lt::file_index_t file;
    long long offset = 0;
    long long size = 0;
    {
        const std::lock_guard lock(m_core->mutex);
        if (m_core->ended()) {
            reason = m_core->failure.empty() ? "stopped" : m_core->failure;
            return nullptr;
        }
        if (!validIndex(*m_core, index)) {
            reason = m_core->info ? "no file " + std::to_string(index) + " in the torrent"
                                  : "the torrent's files are not known yet";
            return nullptr;
        }
        const lt::file_storage &files = m_core->info->files();
        file = m_core->realFiles[static_cast<std::size_t>(index)];
        offset = files.file_offset(file);
        size = files.file_size(file);
        handle = m_core->handle;
    }
    try {
        // Only the file being watched downloads; the rest of the torrent stays away.
        std::vector<lt::download_priority_t> priorities(
            static_cast<std::size_t>(m_core->info->num_files()), lt::dont_download);
        priorities[static_cast<std::size_t>(static_cast<int>(file))] = lt::default_priority;
        handle.prioritize_files(priorities);
        handle.set_flags(lt::torrent_flags::sequential_download);
        handle.resume();
    } catch (const std::exception &) {
        reason = "stopped";
        return nullptr;
    }
    return std::make_unique<FileStream>(m_core, offset, size);
}

SwarmStatus SwarmTorrent::status() const
{
    SwarmStatus status;
    lt::torrent_handle handle;
    {
        const std::lock_guard lock(m_core->mutex);
        status.hashFailures = m_core->hashFailures;
        status.hasFiles = m_core->info != nullptr;
        status.stopped = m_core->stopped;
        status.failure = m_core->failure;
        status.diskFull = m_core->diskFull;
        handle = m_core->handle;
    }
    if (status.stopped)
        return status;
    try {
        const lt::torrent_status now = handle.status({});
        status.peers = now.num_peers;
        status.seeds = now.num_seeds;
        status.downloadBytesPerSecond = now.download_payload_rate;
        status.uploadBytesPerSecond = now.upload_payload_rate;
    } catch (const std::exception &) {
        status.stopped = true;
    }
    return status;
}

std::string SwarmTorrent::filePath(int index) const
{
    const std::lock_guard lock(m_core->mutex);
    if (!validIndex(*m_core, index))
        return {};
    return m_core->info->files().file_path(m_core->realFiles[static_cast<std::size_t>(index)],
                                           m_core->savePath);
}

bool SwarmTorrent::fileComplete(int index) const
{
    const std::lock_guard lock(m_core->mutex);
    if (!validIndex(*m_core, index))
        return false;
    const auto [first, end] = pieceSpan(*m_core, index);
    for (int piece = first; piece < end; ++piece) {
        if (!m_core->verified[static_cast<std::size_t>(piece)])
            return false;
    }
    return true;
}

void SwarmTorrent::addPeer(const std::string &address, int port)
{
    boost::system::error_code error;
    const auto ip = boost::asio::ip::make_address(address, error);
    if (error || port <= 0 || port > 65535)
        return;
    lt::torrent_handle handle;
    {
        const std::lock_guard lock(m_core->mutex);
        if (m_core->ended())
            return;
        handle = m_core->handle;
    }
    try {
        handle.connect_peer({ip, static_cast<unsigned short>(port)});
    } catch (const std::exception &) {
    }
}

bool SwarmTorrent::waitUntil(const std::function<bool(const SwarmStatus &)> &done,
                             std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_core->mutex);
    const auto counters = [this] {
        SwarmStatus status;
        status.hashFailures = m_core->hashFailures;
        status.hasFiles = m_core->info != nullptr;
        status.stopped = m_core->stopped;
        status.failure = m_core->failure;
        return status;
    };
    return m_core->changed.wait_for(lock, timeout, [&] {
        const SwarmStatus status = counters();
        return done(status) || status.stopped || !status.failure.empty();
    }) && done(counters());
}

void SwarmTorrent::stop()
{
    if (const auto session = m_core->session.lock())
        session->remove(*m_core);
    else {
        {
            const std::lock_guard lock(m_core->mutex);
            m_core->stopped = true;
        }
        m_core->changed.notify_all();
    }
}

}  // namespace btseeker::swarm
