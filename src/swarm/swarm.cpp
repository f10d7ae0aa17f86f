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

struct ParsedLink {
    lt::add_torrent_params params;
    std::shared_ptr<const lt::torrent_info> metadata;  // a .torrent file's
    std::string infoHash;
};

bool parseLink(const std::string &link, ParsedLink &parsed, std::string &reason)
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
    lt::load_torrent_limits limits;
    limits.max_buffer_size = 64 * 1024 * 1024;
    try {
        parsed.params = lt::load_torrent_file(link, limits);
    } catch (const std::exception &error) {
        reason = "cannot read the torrent file " + link + ": " + error.what();
        return false;
    }
    if (!parsed.params.ti || !parsed.params.ti->is_valid()) {
        reason = "cannot read the torrent file " + link;
        return false;
    }
    parsed.metadata = parsed.params.ti;
    parsed.infoHash = infoHashText(parsed.params.ti->info_hashes());
    return true;
}

}  // namespace

Swarm::Swarm(SwarmOptions options) : m_options(std::move(options)) {}

Swarm::~Swarm() { shutDown(); }

bool Swarm::started() const
{
    const std::lock_guard lock(m_startMutex);
    return m_core != nullptr;
}

std::unique_ptr<SwarmTorrent> Swarm::open(const std::string &link, std::string &reason)
{
    ParsedLink parsed;
    if (!parseLink(link, parsed, reason))
        return nullptr;
    std::shared_ptr<SessionCore> core;
    {
        const std::lock_guard lock(m_startMutex);
        if (!m_core) {
            auto made = std::make_shared<SessionCore>(m_options);
            if (!made->start(reason))
                return nullptr;
            m_core = std::move(made);
        }
        core = m_core;
    }
    auto torrent = core->add(std::move(parsed.params), parsed.infoHash, parsed.metadata, reason);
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
        core = m_core;
    }
    if (core)
        core->shutDown();
}

}  // namespace btseeker::swarm
