/*
 * Runs the world as a child process tied to a WorldProcess object by two pipes. The child's stdout
 * is read just long enough to learn its host and port, while the write end of its stdin stays open
 * for as long as the object owns the child. After that, control goes over HTTP: the setters and
 * waitHeld build a path under /_world/ and pass it to get, counting only status 200 as success.
 * Moving hands the child over, and stop ends and reaps it.
 */
#include "world_launcher.h"

#include "percent_encoding.h"

#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace btseeker::world {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// Reads the child's first line, "listening on HOST:PORT", within the time-out; the host
// (IPv6 in brackets) goes to `host`; 0 if none.
int readPort(int fd, std::string& host)
{
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    std::string line;
    // The line may arrive in pieces, so each round polls only for the time left until the one
    // deadline. End of file before a newline means that the child closed its output or quit, and
    // gives 0.
    while (line.find('\n') == std::string::npos && line.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return 0;
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        line.append(buffer, static_cast<size_t>(n));
    }
    const std::string prefix = "listening on ";
    // Searching backwards from the newline finds the port's colon even when an IPv6 host has
    // colons of its own. For "listening on [::1]:8080" the prefix is 13 characters and the colon
    // is at 18, so the host is the 5 characters "[::1]" and atoi reads 8080.
    const size_t colon = line.rfind(':', line.find('\n'));
    if (line.rfind(prefix, 0) != 0 || colon == std::string::npos) return 0;
    host = line.substr(prefix.size(), colon - prefix.size());
    return std::atoi(line.c_str() + colon + 1);
}

}  // namespace

std::string WorldProcess::defaultExecutable()
{
    return BTSEEKER_WORLD_EXE;
}

std::string WorldProcess::defaultDataDir()
{
    return BTSEEKER_WORLD_DATA;
}

std::string WorldProcess::samplesDir()
{
    return BTSEEKER_WORLD_SAMPLES;
}

std::optional<WorldProcess> WorldProcess::start(const std::vector<std::string>& extraArgs)
{
    return start(defaultExecutable(), defaultDataDir(), extraArgs);
}

std::optional<WorldProcess> WorldProcess::start(const std::string& exe, const std::string& dataDir,
                                                const std::vector<std::string>& extraArgs)
{
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    if (pipe2(in, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return std::nullopt;
    }
    std::vector<std::string> args = {exe, "--port", "0", "--data", dataDir, "--exit-on-stdin-eof"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until the spawn is done.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made on 0 and 1 lose the close-on-exec flag, while the original pipe ends keep
    // it. The child therefore doesn't inherit the write end of its own stdin, which would keep it
    // from ever seeing end of file there.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // With the parent's copy closed, readPort sees end of file as soon as a failing child exits,
    // instead of waiting out the time-out.
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return std::nullopt;
    }
    // From here the process object owns the child, so every failure below reaps it.
    WorldProcess process(pid, in[1], 0);
    process.m_port = readPort(out[0], process.m_host);
    close(out[0]);
    if (process.m_port <= 0) return std::nullopt;
    return process;
}

WorldProcess::WorldProcess(WorldProcess&& other) noexcept
    : m_pid(other.m_pid), m_stdin(other.m_stdin), m_port(other.m_port), m_host(other.m_host)
{
    // With both set to -1, the destructor of the moved-from object does nothing.
    other.m_pid = -1;
    other.m_stdin = -1;
}

WorldProcess& WorldProcess::operator=(WorldProcess&& other) noexcept
{
    if (this != &other) {
        // Ends the child owned so far before its pid is overwritten; this can block for as long as
        // stop() does.
        stop();
        m_pid = other.m_pid;
        m_stdin = other.m_stdin;
        m_port = other.m_port;
        m_host = other.m_host;
        other.m_pid = -1;
        other.m_stdin = -1;
    }
    return *this;
}

WorldProcess::~WorldProcess()
{
    stop();
}

void WorldProcess::stop()
{
    if (m_stdin >= 0) close(m_stdin);
    m_stdin = -1;
    // Keeps a second call harmless, and also keeps -1 away from kill, which would take it as every
    // process the caller may signal.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    // WNOHANG gives 0 while the child still runs. Any other result, the reaped pid or an error,
    // ends the loop.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

bool WorldProcess::waitHeld(int count)
{
    int status = 0;
    return get("/_world/held?count=" + std::to_string(count), &status) && status == 200;
}

std::optional<std::string> WorldProcess::get(const std::string& path, int* status) const
{
    const bool ipv6 = m_host.starts_with("[");
    // The client takes the bare address, so the brackets come off: "[::1]" becomes "::1".
    httplib::Client client(ipv6 ? m_host.substr(1, m_host.size() - 2) : m_host, m_port);
    client.set_url_encode(false);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(5));
    client.set_write_timeout(std::chrono::seconds(5));
    const auto result = client.Get(path);
    if (!result) return std::nullopt;
    if (status) *status = result->status;
    return result->body;
}

bool WorldProcess::setFault(int source, const std::string& mode)
{
    return setFault(std::to_string(source), mode);
}

bool WorldProcess::setFault(const std::string& target, const std::string& mode)
{
    int status = 0;
    // get sends the path unencoded, so free text has to be percent-encoded here. status is read
    // only after get has returned a body, and so has been filled in.
    return get("/_world/fault?source=" + percentEncode(target) + "&mode=" + percentEncode(mode),
               &status) &&
           status == 200;
}

bool WorldProcess::setAnnouncedVersion(const std::string& version)
{
    int status = 0;
    return get("/_world/version?announce=" + percentEncode(version), &status) && status == 200;
}

bool WorldProcess::setHostCount(int count)
{
    int status = 0;
    return get("/_world/hosts?count=" + std::to_string(count), &status) && status == 200;
}

}  // namespace btseeker::world
