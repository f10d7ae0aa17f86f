#pragma once
// Starting outside programs without a shell: every argument reaches the program
// as one argv entry, exactly as given.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace btseeker::tools {

struct CapturedRun {
    int exitStatus = -1;  // exit code; -1 when the program did not exit normally
    std::string output;   // standard output, at most the cap given
};

// Runs argv[0] (looked up on PATH when it holds no "/") with standard input from
// /dev/null and standard error discarded, and collects its standard output.
// Nothing when the program cannot be started or does not end within the time-out
// (it is then killed with its process group).
std::optional<CapturedRun> runAndCapture(const std::vector<std::string> &argv,
                                         std::chrono::milliseconds timeout,
                                         size_t maxOutputBytes = 64 * 1024);

// Starts argv[0] (looked up on PATH when it holds no "/") in its own session, with
// standard input from /dev/null and no inherited descriptors beyond 0..2, and
// does not wait for it; the child is reaped in the background. True when the
// program was started (found and executed).
bool startDetached(const std::vector<std::string> &argv);

// The file a command name stands for: a name holding "/" is checked as it is; any
// other name is looked up in the ":"-separated directories of pathList (empty
// entries are skipped: the current directory is never searched implicitly). The
// file must be a regular file with an execute bit for this user. Empty when none.
std::string findExecutable(const std::string &command, const std::string &pathList);

// The PATH of this process, or the system default search path when unset.
std::string currentSearchPath();

}  // namespace btseeker::tools
