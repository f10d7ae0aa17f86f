#pragma once
// Runs a program with a fixed argument vector (no shell), standard input from
// /dev/null, and collects its exit code and both output streams.

#include <string>
#include <vector>

namespace btseeker::testing {

struct ProcessResult {
    int exitCode = -1;           // exit status; 128 + signal when killed; -1 when not started
    std::string standardOutput;  // at most 64 MiB of each stream is kept
    std::string standardError;   // holds the reason when the program could not be started
    bool timedOut = false;       // killed after timeoutSeconds
};

// argv[0] is the program's path (not searched on PATH). extraEnvironment holds
// "NAME=value" entries that replace or add to the inherited environment.
ProcessResult runProcess(const std::vector<std::string> &argv, int timeoutSeconds,
                         const std::vector<std::string> &extraEnvironment = {});

// For starting a program another way: the inherited environment with the "NAME=value"
// entries of extra replacing or adding to it, and the null-terminated pointer array
// exec and posix_spawn take (valid while texts is).
std::vector<std::string> mergedEnvironment(const std::vector<std::string> &extra);
std::vector<char *> pointersOf(std::vector<std::string> &texts);

}  // namespace btseeker::testing
