#pragma once
// What peer-files and peer-fetch share: a swarm made from the settings, the link
// opened and its files awaited within [peers] metadataTimeout. Failures are told on
// standard error as one line.

#include "config/settings.h"
#include "swarm/swarm.h"

#include <memory>
#include <string>

namespace btseeker::cli {

class PeerLink {
public:
    PeerLink(std::string command, const config::Settings &settings);

    // False after telling why. chooser: see swarm::FileChooser.
    bool open(const std::string &link, swarm::FileChooser chooser = {});

    const swarm::SwarmListing &listing() const { return m_listing; }
    swarm::SwarmTorrent &torrent() { return *m_torrent; }

    // "btseeker-cli COMMAND: message" on standard error; false.
    bool fail(const std::string &message) const;

private:
    std::string m_command;
    int m_metadataTimeoutSeconds;
    swarm::Swarm m_swarm;
    std::unique_ptr<swarm::SwarmTorrent> m_torrent;
    swarm::SwarmListing m_listing;
};

}  // namespace btseeker::cli
