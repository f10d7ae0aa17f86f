#include "tools/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace btseeker::tools {
namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

struct FileActions {
    posix_spawn_file_actions_t actions;
    bool ok = posix_spawn_file_actions_init(&actions) == 0;
    FileActions() = default;
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
    ~FileActions()
    {
        if (ok)
            posix_spawn_file_actions_destroy(&actions);
    }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    bool ok = posix_spawnattr_init(&attributes) == 0;
    SpawnAttributes() = default;
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    ~SpawnAttributes()
    {
        if (ok)
            posix_spawnattr_destroy(&attributes);
    }
};

// The child starts with no blocked signals and with the default action for the
// signals a GUI or network process commonly ignores (ignoring survives exec).
bool prepareAttributes(SpawnAttributes &attr, short extraFlags)
{
    if (!attr.ok)
        return false;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD})
        sigaddset(&defaults, sig);
    const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags;
    return posix_spawnattr_setsigmask(&attr.attributes, &none) == 0
           && posix_spawnattr_setsigdefault(&attr.attributes, &defaults) == 0
           && posix_spawnattr_setflags(&attr.attributes, flags) == 0;
}

std::vector<char *> argvPointers(const std::vector<std::string> &argv)
{
    std::vector<char *> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string &arg : argv)
        pointers.push_back(const_cast<char *>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(const std::vector<std::string> &argv, const FileActions &actions,
            const SpawnAttributes &attr)
{
    if (argv.empty() || argv[0].empty())
        return -1;
    std::vector<char *> pointers = argvPointers(argv);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0].c_str(), &actions.actions, &attr.attributes, pointers.data(),
                     environ)
        != 0)
        return -1;
    return pid;
}

// The exit code once the child has ended (-1 when it did not exit normally or
// cannot be waited for); nothing while it runs, unless blocking.
std::optional<int> reapChild(pid_t pid, bool block)
{
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return std::nullopt;
    if (got < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One read into output (kept within maxBytes; the rest is discarded so the
// writer never blocks). False once the pipe is closed.
bool readSome(int fd, std::string &output, size_t maxBytes)
{
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        return errno == EINTR;
    if (got == 0)
        return false;
    const size_t room = maxBytes - std::min(maxBytes, output.size());
    output.append(buffer, std::min(room, static_cast<size_t>(got)));
    return true;
}

void killGroup(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

}  // namespace

std::optional<CapturedRun> runAndCapture(const std::vector<std::string> &argv,
                                         std::chrono::milliseconds timeout, size_t maxOutputBytes)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    FileActions actions;
    SpawnAttributes attr;
    if (!actions.ok || !prepareAttributes(attr, POSIX_SPAWN_SETPGROUP)
        || posix_spawnattr_setpgroup(&attr.attributes, 0) != 0
        || posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0) != 0
        || posix_spawn_file_actions_adddup2(&actions.actions, writeEnd.get(), 1) != 0
        || posix_spawn_file_actions_addopen(&actions.actions, 2, "/dev/null", O_WRONLY, 0) != 0
        || posix_spawn_file_actions_addclosefrom_np(&actions.actions, 3) != 0)
        return std::nullopt;

    const pid_t pid = spawn(argv, actions, attr);
    writeEnd.reset();
    if (pid < 0)
        return std::nullopt;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    auto msLeft = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    };

    // A child may leave a background process holding the pipe open, so the end
    // of the program, not the end of the output, finishes the run.
    CapturedRun run;
    bool outputOpen = true;
    std::optional<int> exitStatus;
    while (!exitStatus) {
        const int left = msLeft();
        if (left == 0)
            break;
        if (outputOpen) {
            pollfd readable{readEnd.get(), POLLIN, 0};
            const int ready = ::poll(&readable, 1, std::min(left, 50));
            if (ready > 0)
                outputOpen = readSome(readEnd.get(), run.output, maxOutputBytes);
            else if (ready < 0 && errno != EINTR)
                outputOpen = false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        exitStatus = reapChild(pid, false);
    }
    if (!exitStatus) {
        killGroup(pid);
        reapChild(pid, true);
        return std::nullopt;
    }
    // What the program wrote just before it ended.
    pollfd readable{readEnd.get(), POLLIN, 0};
    while (outputOpen && msLeft() > 0 && ::poll(&readable, 1, 0) > 0)
        outputOpen = readSome(readEnd.get(), run.output, maxOutputBytes);
    run.exitStatus = *exitStatus;
    return run;
}

bool startDetached(const std::vector<std::string> &argv)
{
    FileActions actions;
    SpawnAttributes attr;
    if (!actions.ok || !prepareAttributes(attr, POSIX_SPAWN_SETSID)
        || posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0) != 0
        || posix_spawn_file_actions_addclosefrom_np(&actions.actions, 3) != 0)
        return false;
    const pid_t pid = spawn(argv, actions, attr);
    if (pid < 0)
        return false;
    try {
        std::thread([pid] { reapChild(pid, true); }).detach();
    } catch (...) {
        // No thread for the reaper: the child still runs; it stays a zombie
        // after it ends until this process exits.
    }
    return true;
}

std::string findExecutable(const std::string &command, const std::string &pathList)
{
    auto isExecutableFile = [](const std::string &path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
               && ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
    };
    if (command.empty())
        return {};
    if (command.find('/') != std::string::npos)
        return isExecutableFile(command) ? command : std::string();
    size_t begin = 0;
    while (begin <= pathList.size()) {
        size_t end = pathList.find(':', begin);
        if (end == std::string::npos)
            end = pathList.size();
        if (end > begin) {
            std::string candidate = pathList.substr(begin, end - begin);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += command;
            if (isExecutableFile(candidate))
                return candidate;
        }
        begin = end + 1;
    }
    return {};
}

std::string currentSearchPath()
{
    if (const char *path = std::getenv("PATH"))
        return path;
    const size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0)
        return "/bin:/usr/bin";
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    path.resize(size - 1);
    return path;
}

}  // namespace btseeker::tools
