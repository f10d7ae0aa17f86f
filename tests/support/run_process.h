#pragma once
// Runs a program with a fixed argument vector (no shell), standard input from
// /dev/null, and collects its exit code and both output streams. The program runs in a
// process group of its own; what it leaves running in that group is killed when it ends.

#include <spawn.h>
#include <sys/types.h>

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

// posix_spawn into a process group of its own (its pid is the group's id); 0 or an errno.
int spawnInOwnGroup(pid_t *pid, const char *path, const posix_spawn_file_actions_t *files,
                    char *const argv[], char *const envp[]);

// The exit code a wait status stands for: the exit status, 128 + signal when killed.
int exitCodeOf(int waitStatus);

// The processes whose parent is this one, as /proc shows them at this moment.
struct ChildProcess {
    pid_t pid = 0;
    char state = 0;  // 'Z' for a zombie
    pid_t group = 0;
};
std::vector<ChildProcess> childProcesses();

}  // namespace btseeker::testing
