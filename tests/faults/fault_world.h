#pragma once
// Pieces shared by the fault tests: short fetch limits, a world per test, what the world's
// catalogue says a search should find, and the ways a server can fail.

#include "world/world_launcher.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace faults {

inline constexpr long kConnectSeconds = 2;
inline constexpr long kRequestSeconds = 3;
inline constexpr long long kBodyCap = 1024 * 1024;

// The longest one fetch may take while its server holds it: the request time-out plus
// the client's own grace after it.
inline constexpr std::chrono::milliseconds kHeldFetch{kRequestSeconds * 1000 + 1000};
// Allowance for everything else a case does (the other fetches, parsing, a loaded machine).
inline constexpr std::chrono::milliseconds kSlack{3000};
// A process whose body cap failed would hold hundreds of MiB of an endless answer.
inline constexpr long kPeakResidentKiB = 160 * 1024;

// The ways a server fails: the world's fault modes, and "closed", a port nobody listens on.
inline const std::vector<std::string> kFaultModes = {
    "silent", "refuse", "reset", "trickle", "garbage", "endless", "badutf8", "closed",
};

// The longest a case may take in which one server fails in this mode: silent and trickle
// hold their request until the client's time-out.
std::chrono::milliseconds timeBound(const std::string &mode);

// Sets the process-wide fetch limits to the short ones above.
void useShortLimits();

// A world whose held answers (silent, trickle, endless) last at most 30 seconds.
std::optional<btseeker::world::WorldProcess> startWorld(std::vector<std::string> extraArgs = {});

// Applies the mode to the world's target; "closed" leaves the world alone (the caller
// points the client at closedHostPort()).
bool applyFault(btseeker::world::WorldProcess &world, const std::string &target,
                const std::string &mode);

// "127.0.0.1:PORT" of a loopback port that was free a moment ago and has no listener.
std::string closedHostPort();

// The entries a site's search finds, in the site's order (the world's own answer).
nlohmann::json catalogueEntries(const btseeker::world::WorldProcess &world, int source,
                                const std::string &keywordUtf8);

// Lower-case hashes of the hits one result page of that site shows.
std::vector<std::string> pageHashes(const btseeker::world::WorldProcess &world, int source,
                                    const std::string &keywordUtf8, int page);

// The text after the link's last ":", lower-cased.
std::string infoHashOf(const std::string &link);

// Peak resident memory of this process so far.
long peakResidentKiB();

// What the world's badutf8 mode puts in front of every name: a cut-off sequence and a
// byte UTF-8 never uses become "???" in GBK, the emoji and CJK Extension B character
// keep their GB18030 forms.
extern const char *const kSpoiltUtf8;   // as the world sends it
extern const char *const kUnspoiltTail; // "😀𠀀", the part that converts exactly

// Milliseconds since `start`.
long long millisecondsSince(std::chrono::steady_clock::time_point start);

}  // namespace faults
