#include "cli/peer_link.h"

#include "swarm/swarm_options.h"

#include <iostream>

namespace btseeker::cli {

PeerLink::PeerLink(std::string command, const config::Settings &settings)
    : m_command(std::move(command)),
      m_metadataTimeoutSeconds(static_cast<int>(settings.metadataTimeoutSeconds)),
      m_swarm(swarm::optionsFromSettings(settings))
{
}

bool PeerLink::fail(const std::string &message) const
{
    std::cerr << "btseeker-cli " << m_command << ": " << message << '\n';
    return false;
}

bool PeerLink::open(const std::string &link, swarm::FileChooser chooser)
{
    std::string reason;
    m_torrent = m_swarm.open(link, reason, std::move(chooser));
    if (!m_torrent)
        return fail(reason);
    if (!m_torrent->waitForFiles(std::chrono::seconds(m_metadataTimeoutSeconds), m_listing, reason))
        return fail(reason);
    return true;
}

}  // namespace btseeker::cli
