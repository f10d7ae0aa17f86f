#pragma once
// A loopback HTTP server standing in for the maker's host.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace btseeker::web::testing {

class MakerServer {
public:
    MakerServer()
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    MakerServer(const MakerServer &) = delete;
    MakerServer &operator=(const MakerServer &) = delete;
    ~MakerServer()
    {
        m_server.stop();
        m_thread.join();
    }

    void serve(const std::string &path, const std::string &body)
    {
        m_server.Get(path, [body](const httplib::Request &, httplib::Response &response) {
            response.set_content(body, "text/plain");
        });
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// host:port of a loopback port nothing listens on: bound without listening,
// then released.
inline std::string closedHost()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return "127.0.0.1:" + std::to_string(port);
}

}  // namespace btseeker::web::testing
