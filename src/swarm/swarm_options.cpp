#include "swarm/swarm_options.h"

#include <cstdlib>

namespace btseeker::swarm {

std::string defaultCacheFolder()
{
    // XDG: a relative XDG_CACHE_HOME is invalid and ignored.
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : std::string();
    if (base.empty()) {
        const char *home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.cache";
    }
    return base + "/btseeker/peers";
}

SwarmOptions optionsFromSettings(const config::Settings &settings)
{
    SwarmOptions options;
    options.cacheFolder = settings.cacheFolder.empty() ? defaultCacheFolder()
                                                       : settings.cacheFolder;
    options.cacheLimitBytes = settings.cacheLimitMB * 1024 * 1024;
    options.keepFiles = settings.keepFiles;
    options.uploadLimitBytesPerSecond = settings.uploadLimitKiBps * 1024;
    options.dht = settings.dht;
    options.localDiscovery = settings.localDiscovery;
    options.portMapping = settings.portMapping;
    options.listenPort = static_cast<int>(settings.listenPort);
    options.metadataTimeoutSeconds = static_cast<int>(settings.metadataTimeoutSeconds);
    return options;
}

}  // namespace btseeker::swarm
