// The local world: one loopback HTTP server standing in for the maker's server and the
// four magnet-search sites, with faults that can be switched on per service.
#pragma once

#include "catalogue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace btseeker::world {

enum class FaultMode {
    Normal, Slow, Silent, Refuse, Garbage, Reset, Trickle, Endless, BadUtf8, NotFound
};

// Parses "normal", "slow", "silent", "refuse", "garbage", "reset", "trickle", "endless",
// "badutf8", "notfound" (the usual answer with status 404); false for anything else.
bool parseFaultMode(const std::string& text, FaultMode& mode);
const char* faultModeName(FaultMode mode);

struct WorldOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string dataDir;
    std::chrono::milliseconds slowDelay{3000};
    std::chrono::seconds silentMaxWait{120};  // also bounds a trickling or endless answer
    std::string announcedVersion = "2.7";
    std::string versionText;  // UTF-8; empty = built from announcedVersion
    std::vector<std::pair<std::string, std::string>> faults;  // target, mode
    bool logRequests = false;
    bool exitOnStdinEof = false;
    std::string passPhrase = "1234567abcde";  // address service RC4 key, the settings default
    bool anyKeyword = false;  // the sites also list made-up hits for any keyword
};

// Shared state of all services. Handlers run on the server's worker threads, so every
// mutable member is guarded by m_mutex.
class World {
public:
    World(WorldOptions options, Catalogue catalogue);

    const WorldOptions& options() const { return m_options; }
    // The catalogue the handlers render. On a thread inside a BadTextScope it is a copy
    // whose names and sizes hold invalid UTF-8 and characters that GBK lacks.
    const Catalogue& catalogue() const;
    class BadTextScope {
    public:
        BadTextScope();
        ~BadTextScope();
        BadTextScope(const BadTextScope&) = delete;
        BadTextScope& operator=(const BadTextScope&) = delete;
    };

    // The address the world answers on, set once the port is bound.
    void setBoundPort(int port) { m_port = port; }
    int port() const { return m_port; }
    std::string hostPort() const;
    std::string baseUrl() const { return "http://" + hostPort(); }

    // Fault targets: "1" to "4" for the sources, "maker" for the maker's files; later
    // services add their own names when they register.
    void addFaultTarget(const std::string& target);
    bool setFault(const std::string& target, FaultMode mode);
    FaultMode fault(const std::string& target) const;
    std::map<std::string, FaultMode> faults() const;

    // Maker's version text (UTF-8) and how many hosts the host list names (0 to 4).
    void setVersionText(std::string utf8);
    std::string versionText() const;
    void setHostCount(int count);
    int hostCount() const;

    // Waits for the duration; ends early when the world stops. False when stopping.
    bool pause(std::chrono::milliseconds duration);
    // Waits at most `longest` while the target's fault mode stays `mode`. False when stopping.
    bool pauseWhile(const std::string& target, FaultMode mode, std::chrono::milliseconds longest);
    bool stopping() const;
    void requestStop();
    // How many requests pause or pauseWhile hold now, and a wait (at most `longest`) until
    // at least `count` are held: a test's sign that its request has arrived.
    int heldRequests() const;
    bool waitHeld(int count, std::chrono::milliseconds longest);

private:
    WorldOptions m_options;
    Catalogue m_catalogue;
    Catalogue m_badTextCatalogue;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    int m_held = 0;
    std::map<std::string, FaultMode> m_faults;
    std::string m_versionText;
    int m_hostCount = 4;
};

// Default version announcement, in UTF-8, for the given version and base URL.
std::string defaultVersionText(const std::string& version, const std::string& baseUrl);

}  // namespace btseeker::world
