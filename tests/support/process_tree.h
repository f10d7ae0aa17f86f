#pragma once
// The programs a test starts and everything they start in turn. Each program runs in a
// process group of its own, and while the tree lives this process is the sub-reaper of
// what their children leave behind, so a copy that relaunches itself or detaches into a
// session of its own comes back here. When the tree ends (the test passed or failed),
// every such process is killed and reaped.

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace btseeker::testing {

class ProcessTree {
public:
    ProcessTree();
    ~ProcessTree();
    ProcessTree(const ProcessTree &) = delete;
    ProcessTree &operator=(const ProcessTree &) = delete;

    // Starts argv[0] (not searched on PATH) with standard input from /dev/null and both
    // output streams appended to logPath; extraEnvironment as for runProcess. The pid,
    // or -1 when it could not be started.
    pid_t start(const std::vector<std::string> &argv,
                const std::vector<std::string> &extraEnvironment, const std::string &logPath);
    // Waits for a started program to end; its exit code (128 + signal when killed).
    std::optional<int> waitFor(pid_t pid);
    // Ends a started program's whole group at once.
    void end(pid_t pid);

private:
    void endAll();

    std::set<pid_t> m_groups;
    int m_wasSubreaper = 0;
};

}  // namespace btseeker::testing
