#include "raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <strings.h>

namespace {

constexpr int kPollMilliseconds = 50;
constexpr auto kConnectionLimit = std::chrono::seconds(10);

int boundLoopbackSocket(int &port, bool ipv6 = false)
{
    const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (ipv6) {
        auto *address = reinterpret_cast<sockaddr_in6 *>(&storage);
        address->sin6_family = AF_INET6;
        address->sin6_addr = in6addr_loopback;
        length = sizeof *address;
    } else {
        auto *address = reinterpret_cast<sockaddr_in *>(&storage);
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *address;
    }
    auto *address = reinterpret_cast<sockaddr *>(&storage);
    if (fd < 0 || bind(fd, address, length) != 0 || getsockname(fd, address, &length) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port
                      : reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
    return fd;
}

bool readable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, kPollMilliseconds) > 0;
}

// Length of head plus body once the request is whole, else 0.
std::size_t completeLength(const std::string &data)
{
    const std::size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return 0;
    }
    std::size_t bodyLength = 0;
    std::size_t line = data.find("\r\n") + 2;
    while (line < headEnd) {
        const std::size_t next = data.find("\r\n", line);
        if (strncasecmp(data.c_str() + line, "Content-Length:", 15) == 0) {
            bodyLength = std::strtoul(data.c_str() + line + 15, nullptr, 10);
        }
        line = next + 2;
    }
    const std::size_t total = headEnd + 4 + bodyLength;
    return data.size() >= total ? total : 0;
}

}  // namespace

RawServer::RawServer(Responder responder, bool ipv6)
    : m_responder(std::move(responder)), m_ipv6(ipv6)
{
    m_listener = boundLoopbackSocket(m_port, ipv6);
    if (m_listener >= 0 && listen(m_listener, 16) == 0) {
        m_thread = std::thread([this] { serve(); });
    }
}

RawServer::~RawServer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listener >= 0) {
        close(m_listener);
    }
}

std::string RawServer::takeRequest(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (!m_recorded.wait_for(lock, wait, [this] { return !m_requests.empty(); })) {
        return {};
    }
    std::string request = std::move(m_requests.front());
    m_requests.erase(m_requests.begin());
    return request;
}

void RawServer::serve()
{
    while (!m_stop) {
        if (!readable(m_listener)) {
            continue;
        }
        const int client = accept(m_listener, nullptr, nullptr);
        if (client >= 0) {
            handle(client);
            close(client);
        }
    }
}

void RawServer::handle(int client)
{
    std::string data;
    bool recorded = false;  // a silent server records a complete request as it arrives
    const auto giveUp = std::chrono::steady_clock::now() + kConnectionLimit;
    while (!m_stop && std::chrono::steady_clock::now() < giveUp) {
        if (const std::size_t length = recorded ? 0 : completeLength(data)) {
            const std::string request = data.substr(0, length);
            record(request);
            recorded = true;
            if (m_responder) {
                const std::string response = m_responder(request);
                send(client, response.data(), response.size(), MSG_NOSIGNAL);
                shutdown(client, SHUT_WR);
                return;
            }
        }
        if (!readable(client)) {
            continue;
        }
        char buffer[16384];
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;  // the client closed
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
    if (!recorded) {
        record(std::move(data));
    }
}

void RawServer::record(std::string request)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    m_recorded.notify_all();
}

int closedPort()
{
    int port = 0;
    const int fd = boundLoopbackSocket(port);
    if (fd >= 0) {
        close(fd);
    }
    return port;
}
