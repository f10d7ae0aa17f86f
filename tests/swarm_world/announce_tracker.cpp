#include "swarm_world/announce_tracker.h"

#include <httplib.h>

namespace btseeker::testing {

AnnounceTracker::AnnounceTracker() : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get("/announce", [this](const httplib::Request &, httplib::Response &response) {
        ++m_announces;
        std::string peers;
        {
            const std::lock_guard lock(m_mutex);
            for (const int port : m_peerPorts) {
                peers += std::string("\x7f\x00\x00\x01", 4);
                peers.push_back(static_cast<char>((port >> 8) & 0xFF));
                peers.push_back(static_cast<char>(port & 0xFF));
            }
        }
        response.set_content("d8:intervali60e12:min intervali1e5:peers"
                                 + std::to_string(peers.size()) + ":" + peers + "e",
                             "text/plain");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

AnnounceTracker::~AnnounceTracker()
{
    m_server->stop();
    m_thread.join();
}

std::string AnnounceTracker::announceUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/announce";
}

void AnnounceTracker::setPeerPorts(std::vector<int> ports)
{
    const std::lock_guard lock(m_mutex);
    m_peerPorts = std::move(ports);
}

}  // namespace btseeker::testing
