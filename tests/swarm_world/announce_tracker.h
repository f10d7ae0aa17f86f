#pragma once
// An HTTP tracker on 127.0.0.1: every GET /announce is answered with the peers set
// here as compact peers (all on 127.0.0.1), whatever torrent it names.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace btseeker::testing {

class AnnounceTracker {
public:
    AnnounceTracker();
    ~AnnounceTracker();
    AnnounceTracker(const AnnounceTracker &) = delete;
    AnnounceTracker &operator=(const AnnounceTracker &) = delete;

    std::string announceUrl() const;
    void setPeerPorts(std::vector<int> ports);
    int announces() const { return m_announces; }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_announces{0};
    mutable std::mutex m_mutex;
    std::vector<int> m_peerPorts;
};

}  // namespace btseeker::testing
