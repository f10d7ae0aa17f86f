// Starts the built btseeker-world as a child process for a test and ends it again.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace btseeker::world {

class WorldProcess {
public:
    // Spawns `exe --port 0 --data DATA --exit-on-stdin-eof EXTRA...` and waits at most
    // ten seconds for its "listening on 127.0.0.1:PORT" line. Nothing when it fails.
    static std::optional<WorldProcess> start(const std::string& exe, const std::string& dataDir,
                                             const std::vector<std::string>& extraArgs = {});
    // The same with the btseeker-world and the data folder of this build.
    static std::optional<WorldProcess> start(const std::vector<std::string>& extraArgs = {});
    static std::string defaultExecutable();
    static std::string defaultDataDir();
    // The folder of the sample with tracks (tracks.mkv, tracks.srt, tracks.gbk.srt).
    static std::string samplesDir();

    WorldProcess(WorldProcess&& other) noexcept;
    WorldProcess& operator=(WorldProcess&& other) noexcept;
    WorldProcess(const WorldProcess&) = delete;
    WorldProcess& operator=(const WorldProcess&) = delete;
    // Sends SIGTERM, waits up to five seconds, then SIGKILL, and reaps the child.
    ~WorldProcess();

    int port() const { return m_port; }
    // "127.0.0.1:PORT", or "[::1]:PORT" for a world started with --host ::1.
    std::string hostPort() const { return m_host + ":" + std::to_string(m_port); }
    std::string baseUrl() const { return "http://" + hostPort(); }
    pid_t pid() const { return m_pid; }

    // Control requests; each is true when the world answered "ok".
    bool setFault(int source, const std::string& mode);                 // source 1 to 4
    bool setFault(const std::string& target, const std::string& mode);  // "1".."4", "maker"
    bool setAnnouncedVersion(const std::string& version);
    bool setHostCount(int count);
    // Waits (at most about four seconds) until `count` requests are held by slow or silent
    // faults: the sign that a test's request has reached the world.
    bool waitHeld(int count = 1);

    // GET of a path on the world (sent as given, not re-encoded) with a five-second time-out;
    // the body, or nothing when no answer came. `status` gets the HTTP status if given.
    std::optional<std::string> get(const std::string& path, int* status = nullptr) const;

private:
    WorldProcess(pid_t pid, int stdinFd, int port) : m_pid(pid), m_stdin(stdinFd), m_port(port) {}
    void stop();

    pid_t m_pid = -1;
    int m_stdin = -1;  // the child ends when this closes
    int m_port = 0;
    std::string m_host = "127.0.0.1";
};

}  // namespace btseeker::world
