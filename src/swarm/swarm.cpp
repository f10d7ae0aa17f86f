#include "swarm/swarm.h"

#include "swarm/session_core.h"
#include "swarm/torrent_core.h"

#include <libtorrent/load_torrent.hpp>
#include <libtorrent/magnet_uri.hpp>

#include <strings.h>

namespace btseeker::swarm {

namespace {

std::string upperHex(const lt::sha1_hash &hash)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : hash) {
        text.push_back(kDigits[static_cast<unsigned char>(byte) >> 4]);
        text.push_back(kDigits[static_cast<unsigned char>(byte) & 0xF]);
    }
    return text;
}

// The v1 hash names a torrent (a hybrid one too); a v2-only torrent, its hash cut to
// 20 bytes, as the swarm does.
std::string infoHashText(const lt::info_hash_t &hashes)
{
    return upperHex(hashes.has_v1() ? hashes.v1 : hashes.get_best());
}

}  // namespace

// What a link or .torrent gives before the torrent is added.
struct ParsedTorrent {
    lt::add_torrent_params params;
    std::shared_ptr<const lt::torrent_info> metadata;  // a .torrent file's
    std::string infoHash;
};

namespace {

// A .torrent's parameters: its metadata, trackers and web seeds.
bool takeTorrent(lt::add_torrent_params params, ParsedTorrent &parsed)
{
    if (!params.ti || !params.ti->is_valid())
        return false;
    parsed.params = std::move(params);
    parsed.metadata = parsed.params.ti;
    parsed.infoHash = infoHashText(parsed.metadata->info_hashes());
    return true;
}

lt::load_torrent_limits torrentLimits()
{
    lt::load_torrent_limits limits;
    limits.max_buffer_size = 64 * 1024 * 1024;
    return limits;
}

bool parseLink(const std::string &link, ParsedTorrent &parsed, std::string &reason)
{
    if (link.size() >= 7 && ::strncasecmp(link.c_str(), "magnet:", 7) == 0) {
        lt::error_code error;
        parsed.params = lt::parse_magnet_uri(link, error);
        if (error || (!parsed.params.info_hashes.has_v1() && !parsed.params.info_hashes.has_v2())) {
            reason = "not a magnet link with a BitTorrent info hash";
            return false;
        }
        parsed.infoHash = infoHashText(parsed.params.info_hashes);
        return true;
    }
    try {
        if (takeTorrent(lt::load_torrent_file(link, torrentLimits()), parsed))
            return true;
        reason = "cannot read the torrent file " + link;
    } catch (const std::exception &error) {
        reason = "cannot read the torrent file " + link + ": " + error.what();
    }
    return false;
}

}  // namespace

Swarm::Swarm(SwarmOptions options) : m_options(std::move(options)) {}

Swarm::~Swarm() { shutDown(); }

bool Swarm::started() const
{
    const std::lock_guard lock(m_startMutex);
    return m_core != nullptr;
}

std::unique_ptr<SwarmTorrent> Swarm::open(const std::string &link, std::string &reason,
                                          FileChooser chooser)
{
    ParsedTorrent parsed;
    if (!parseLink(link, parsed, reason))
        return nullptr;
    return add(std::move(parsed), reason, std::move(chooser));
}

std::unique_ptr<SwarmTorrent> Swarm::openTorrentBytes(const std::string &bytes, std::string &reason)
{
    ParsedTorrent parsed;
    try {
        if (!takeTorrent(lt::load_torrent_buffer({bytes.data(), static_cast<long>(bytes.size())},
                                                 torrentLimits()),
                         parsed)) {
            reason = "cannot read the torrent";
            return nullptr;
        }
    } catch (const std::exception &error) {
        reason = std::string("cannot read the torrent: ") + error.what();
        return nullptr;
    }
    return add(std::move(parsed), reason);
}

std::unique_ptr<SwarmTorrent> Swarm::add(ParsedTorrent parsed, std::string &reason,
                                         FileChooser chooser)
{
    std::shared_ptr<SessionCore> core;
    {
        const std::lock_guard lock(m_startMutex);
        if (m_ended) {
            reason = "the swarm session has ended";
            return nullptr;
        }
        if (!m_core) {
            auto made = std::make_shared<SessionCore>(m_options);
            if (!made->start(reason))
                return nullptr;
            m_core = std::move(made);
        }
        core = m_core;
    }
    auto torrent = core->add(std::move(parsed.params), parsed.infoHash, parsed.metadata, reason,
                             std::move(chooser));
    if (!torrent)
        return nullptr;
    return std::make_unique<SwarmTorrent>(std::move(torrent));
}

int Swarm::listenPort() const
{
    const std::lock_guard lock(m_startMutex);
    return m_core && m_core->session ? m_core->session->listen_port() : 0;
}

void Swarm::shutDown()
{
    std::shared_ptr<SessionCore> core;
    {
        const std::lock_guard lock(m_startMutex);
        m_ended = true;
        core = m_core;
    }
    if (core)
        core->shutDown();
}

}  // namespace btseeker::swarm
