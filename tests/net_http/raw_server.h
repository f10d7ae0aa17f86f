#pragma once
// A loopback TCP server that records the exact bytes of every request it
// receives, one connection at a time. With a responder it answers each request
// and closes; without one it never answers and keeps the connection open until
// the client gives up. A request is recorded as soon as it is complete (else with
// whatever arrived when the client closed), so takeRequest also tells that it came.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RawServer {
public:
    using Responder = std::function<std::string(const std::string &request)>;

    // ipv6: listen on ::1 instead of 127.0.0.1.
    explicit RawServer(Responder responder = nullptr, bool ipv6 = false);
    ~RawServer();
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    int port() const { return m_port; }
    std::string base() const
    {
        return (m_ipv6 ? "[::1]:" : "127.0.0.1:") + std::to_string(m_port);
    }

    // The bytes of the first request not yet taken (head and body, or whatever
    // arrived before the client closed); empty when none comes within the wait.
    std::string takeRequest(std::chrono::milliseconds wait = std::chrono::seconds(3));

private:
    void serve();
    void handle(int client);
    void record(std::string request);

    Responder m_responder;
    bool m_ipv6 = false;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_recorded;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();
