#pragma once
// What one source's fetch and parse came to in the current search.

#include <cstddef>
#include <string>

namespace btseeker::search {

enum class SourceOutcome {
    NotAsked,   // no host, the self-test keyword, or the search ended before it
    Delivered,  // the page had the source's marker and hits
    Empty,      // the page had the marker but no hit
    Failed,     // no page with the marker
};

struct SourceReport {
    int source = 0;  // the source's number (source_table.h)
    SourceOutcome outcome = SourceOutcome::NotAsked;
    std::string host;
    long httpStatus = 0;  // 0 when no response arrived
    long long bytes = 0;  // of the body kept
    int hits = 0;         // results added
    long long milliseconds = 0;
    std::string reason;  // plain words from the fetch; empty when it went well
};

// "delivered", "empty", "failed", "not asked".
const char *outcomeName(SourceOutcome outcome);

// One line for the command line's text output: "来源 1 host: delivered, HTTP 200, 5120
// bytes, 30 hits, 12 ms" and ", reason" when there is one (GBK). The status tip's
// Chinese line is source_tip.h's.
std::string sourceLine(const SourceReport &report);

}  // namespace btseeker::search
