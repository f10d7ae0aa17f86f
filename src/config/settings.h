#pragma once
// Settings from an INI file. Reading writes nothing; settings_editor.h changes a file.
//
// Where the file is found: --config FILE, else $BTSEEKER_CONFIG, else
// $XDG_CONFIG_HOME/btseeker/btseeker.ini (~/.config when XDG_CONFIG_HOME is unset).
// A missing file means the defaults.

#include "net/fetch_limits.h"

#include <string>
#include <string_view>
#include <vector>

namespace btseeker::config {

// Where a torrent opened for play gets its video from.
enum class PlaySource {
    Service,           // the video-on-demand service only
    Peers,             // the swarm only: the app downloads the file while it plays
    ServiceThenPeers,  // the swarm when the service gives no file list or no address
};

// The values the numeric settings accept, both ends included.
struct Range {
    long long lowest;
    long long highest;
};
inline constexpr Range kPortRange{1, 65535};            // the port of a [hosts] key
inline constexpr Range kListenPortRange{0, 65535};      // [peers] listenPort, 0: any free port
inline constexpr Range kSecondsRange{1, 24 * 60 * 60};  // connectTimeout, requestTimeout
// maxBodyBytes: page positions are 32-bit, so a body must stay well below 2 GiB.
inline constexpr Range kBodyBytesRange{1, 1024LL * 1024 * 1024};

struct Settings {
    // [hosts]: host or host:port
    std::string makerHost;
    std::string tvHost;
    std::string vodHost;
    std::string vodFallbackHost;
    std::string addressHost;
    // [play]
    std::string addressPassPhrase;
    std::string engineGuid;
    PlaySource source = PlaySource::Service;
    bool resumePlays = true;  // a reopened medium goes on where it was left
    // [pages]
    std::string makerHomePage;
    std::string thunderDownloadPage;
    std::string thunderPlayerDownloadPage;
    // [net]
    long connectTimeoutSeconds = net::FetchLimits{}.connectTimeoutSeconds;
    long requestTimeoutSeconds = net::FetchLimits{}.requestTimeoutSeconds;
    long long maxBodyBytes = net::FetchLimits{}.maxBodyBytes;
    std::string caFile;  // a PEM file of authorities trusted instead of the system's
    // [search]
    bool parallelSources = false;    // the four fetches of a page start together
    bool mergeSameTorrents = false;  // 合并相同资源 checked at start
    bool searchHistory = true;       // keywords searched are kept and suggested
    // [tools]
    std::string magnetHandlerPrefix;
    std::string playerCommand;
    // [peers]: playing from the swarm
    std::string cacheFolder;  // empty: $XDG_CACHE_HOME/btseeker/peers
    long long cacheLimitMB = 4096;
    bool keepFiles = false;          // the cache stays after the app ends
    long long uploadLimitKiBps = 0;  // 0: no limit
    bool dht = true;
    bool localDiscovery = true;
    bool portMapping = true;
    long listenPort = 0;  // 0: any free port
    long metadataTimeoutSeconds = 60;
};

// One problem found while reading the file, with its 1-based line number
// (0 for a problem with the file as a whole).
struct SettingsProblem {
    int line = 0;
    std::string message;
};

struct LoadedSettings {
    Settings settings;
    std::string path;  // the file read, empty when none was found
    std::vector<SettingsProblem> problems;
};

// Parses INI text; unknown keys and malformed lines are reported, not fatal.
LoadedSettings parseSettings(const std::string &iniText);

// The reason the loader refuses value for the key ("\"maker\" port must be a number
// from 1 to 65535"), or an unknown key's; empty when the value would be taken.
std::string settingProblem(std::string_view section, std::string_view name, std::string_view value);

// The path to read: explicitPath when not empty, else the environment's choice.
std::string settingsPath(const std::string &explicitPath);

// Reads the file chosen by settingsPath; a missing file gives the defaults.
LoadedSettings loadSettings(const std::string &explicitPath = {});

}  // namespace btseeker::config
