#include "support/process_tree.h"

#include "support/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace btseeker::testing {

namespace {

std::optional<int> reap(pid_t pid)
{
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done != pid)
        return std::nullopt;
    return exitCodeOf(status);
}

// The children of this process outside its own process group: what the started
// programs left behind, handed here as their sub-reaper. (A program a test starts
// without this tree shares the test's group and is left to its owner.)
std::vector<pid_t> strayChildren()
{
    std::vector<pid_t> strays;
    for (const ChildProcess &child : childProcesses())
        if (child.group != ::getpgrp())
            strays.push_back(child.pid);
    return strays;
}

}  // namespace

ProcessTree::ProcessTree()
{
    ::prctl(PR_GET_CHILD_SUBREAPER, &m_wasSubreaper);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

ProcessTree::~ProcessTree()
{
    endAll();
    ::prctl(PR_SET_CHILD_SUBREAPER, m_wasSubreaper);
}

pid_t ProcessTree::start(const std::vector<std::string> &argv,
                         const std::vector<std::string> &extraEnvironment,
                         const std::string &logPath)
{
    if (argv.empty())
        return -1;
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = mergedEnvironment(extraEnvironment);
    std::vector<char *> argumentPointers = pointersOf(arguments);
    std::vector<char *> environmentPointers = pointersOf(environment);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    const int failed = spawnInOwnGroup(&pid, arguments[0].c_str(), &files,
                                       argumentPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed)
        return -1;
    m_groups.insert(pid);
    return pid;
}

std::optional<int> ProcessTree::waitFor(pid_t pid)
{
    return reap(pid);
}

void ProcessTree::end(pid_t pid)
{
    if (m_groups.erase(pid) == 0)
        return;
    ::kill(-pid, SIGKILL);
    reap(pid);
}

void ProcessTree::endAll()
{
    for (const pid_t group : m_groups)
        ::kill(-group, SIGKILL);
    for (const pid_t group : m_groups)
        reap(group);
    m_groups.clear();
    // Reaping a process hands its children here; repeat until none is left.
    for (std::vector<pid_t> strays = strayChildren(); !strays.empty();
         strays = strayChildren()) {
        for (const pid_t pid : strays)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : strays)
            reap(pid);
    }
}

}  // namespace btseeker::testing
