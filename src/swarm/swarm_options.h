#pragma once
// How the swarm session behaves: the [peers] settings, in the units the session uses.

#include "config/settings.h"

#include <string>

namespace btseeker::swarm {

struct SwarmOptions {
    std::string cacheFolder;  // absolute; every torrent gets a folder of its own below it
    long long cacheLimitBytes = 4096LL * 1024 * 1024;
    bool keepFiles = false;
    long long uploadLimitBytesPerSecond = 0;  // 0: no limit
    bool dht = true;
    bool localDiscovery = true;
    bool portMapping = true;
    int listenPort = 0;                      // 0: any free port
    std::string listenAddress = "0.0.0.0";   // the tests keep their swarm on 127.0.0.1
    int metadataTimeoutSeconds = 60;
};

// The options the settings give; an empty cacheFolder becomes defaultCacheFolder().
SwarmOptions optionsFromSettings(const config::Settings &settings);

// $XDG_CACHE_HOME/btseeker/peers, else ~/.cache/btseeker/peers.
std::string defaultCacheFolder();

}  // namespace btseeker::swarm
