#include "swarm/stream_server.h"

#include "base/line_text.h"
#include "swarm/file_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace btseeker::swarm {

namespace {

constexpr std::size_t kMaxHeadBytes = 16 * 1024;

std::string randomToken()
{
    unsigned char bytes[16] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token.push_back(kDigits[byte >> 4]);
        token.push_back(kDigits[byte & 0xF]);
    }
    return token;
}

// The name in the address: what a player takes the file's kind from, nothing that
// would need escaping.
std::string addressName(const std::string &fileName)
{
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    }
    return name.empty() ? "stream" : name;
}

std::string contentType(const std::string &path)
{
    const std::string extension = path.substr(path.find_last_of('.') + 1);
    if (extension == "mp4" || extension == "m4v")
        return "video/mp4";
    if (extension == "mkv")
        return "video/x-matroska";
    if (extension == "webm")
        return "video/webm";
    if (extension == "avi")
        return "video/x-msvideo";
    return "application/octet-stream";
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<long long> number(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

struct Range {
    long long first = 0;
    long long last = 0;  // inclusive
};

// "bytes=A-B", "bytes=A-" or "bytes=-N" against size; nothing when it cannot be met.
std::optional<Range> parseRange(std::string_view value, long long size)
{
    if (!value.starts_with("bytes=") || value.find(',') != std::string_view::npos)
        return std::nullopt;
    value.remove_prefix(6);
    const std::size_t dash = value.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view from = base::trimmedLine(value.substr(0, dash));
    const std::string_view to = base::trimmedLine(value.substr(dash + 1));
    Range range;
    if (from.empty()) {
        const auto suffix = number(to);
        if (!suffix || *suffix == 0 || size == 0)
            return std::nullopt;
        range.first = std::max(0LL, size - *suffix);
        range.last = size - 1;
        return range;
    }
    const auto first = number(from);
    const auto last = to.empty() ? std::optional<long long>(size - 1) : number(to);
    if (!first || !last || *first >= size || *last < *first)
        return std::nullopt;
    range.first = *first;
    range.last = std::min(*last, size - 1);
    return range;
}

}  // namespace

std::unique_ptr<StreamServer> StreamServer::start(std::shared_ptr<FileStream> stream,
                                                  const std::string &fileName, std::string &reason)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int wake[2] = {-1, -1};
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 16) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe2(wake, O_CLOEXEC) != 0) {
        reason = std::string("cannot open the stream's loopback port: ") + std::strerror(errno);
        if (listener >= 0)
            ::close(listener);
        return nullptr;
    }
    const std::string path = "/" + randomToken() + "/" + addressName(fileName);
    return std::unique_ptr<StreamServer>(new StreamServer(std::move(stream), path, listener,
                                                          ntohs(address.sin_port), wake[0], wake[1]));
}

StreamServer::StreamServer(std::shared_ptr<FileStream> stream, std::string path, int listener,
                           int port, int wakeRead, int wakeWrite)
    : m_stream(std::move(stream)), m_path(std::move(path)), m_listener(listener), m_port(port),
      m_wakeRead(wakeRead), m_wakeWrite(wakeWrite)
{
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

StreamServer::~StreamServer() { close(); }

std::string StreamServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + m_path;
}

void StreamServer::close()
{
    std::call_once(m_closed, [this] {
        m_closing = true;
        m_stream->cancel();
        const char byte = 0;
        (void)!::write(m_wakeWrite, &byte, 1);
        m_acceptThread.join();
        // No connection is added any more: the accept loop has ended.
        for (Connection &connection : m_connections)
            connection.thread.join();
        m_connections.clear();
        ::close(m_listener);
        ::close(m_wakeRead);
        ::close(m_wakeWrite);
    });
}

void StreamServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_wakeRead, POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const std::lock_guard lock(m_mutex);
        m_connections.remove_if([](Connection &c) {
            if (!c.done)
                return false;
            c.thread.join();
            return true;
        });
        if (m_connections.size() >= static_cast<std::size_t>(kMaxConnections)) {
            static constexpr std::string_view busy =
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::send(connection, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(connection);
            continue;
        }
        Connection &added = m_connections.emplace_back();
        added.thread = std::thread([this, connection, &added] {
            serve(connection);
            ::close(connection);
            added.done = true;
        });
    }
}

void StreamServer::serve(int connection)
{
    // Waits for the connection to be ready, or for close(); false when closing.
    const auto await = [&](short events) {
        pollfd fds[2] = {{m_wakeRead, POLLIN, 0}, {connection, events, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        return !fds[0].revents;
    };
    const auto sendAll = [&](const char *bytes, std::size_t size) {
        while (size > 0) {
            if (!await(POLLOUT))
                return false;
            const ssize_t sent = ::send(connection, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    };
    const auto reply = [&](std::string_view status, const std::string &headers = {}) {
        const std::string head = "HTTP/1.1 " + std::string(status) + "\r\n" + headers
                                 + (headers.find("Content-Length") == std::string::npos
                                        ? "Content-Length: 0\r\n"
                                        : "")
                                 + "Connection: close\r\n\r\n";
        return sendAll(head.data(), head.size());
    };

    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMaxHeadBytes || !await(POLLIN))
            return;
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    head.resize(head.find("\r\n\r\n"));

    std::string_view rest = head;
    const std::string_view requestLine = rest.substr(0, rest.find("\r\n"));
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
        reply("400 Bad Request");
        return;
    }
    const std::string_view method = requestLine.substr(0, firstSpace);
    const std::string_view target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string_view host;
    std::string_view rangeValue;
    bool hostSeen = false;
    while (rest.find("\r\n") != std::string_view::npos) {
        rest.remove_prefix(rest.find("\r\n") + 2);
        const std::string_view line = rest.substr(0, rest.find("\r\n"));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = base::trimmedLine(line.substr(0, colon));
        const std::string_view value = base::trimmedLine(line.substr(colon + 1));
        if (equalNoCase(name, "host")) {
            if (hostSeen) {
                reply("400 Bad Request");
                return;
            }
            hostSeen = true;
            host = value;
        } else if (equalNoCase(name, "range")) {
            rangeValue = value;
        }
    }
    if (host != "127.0.0.1:" + std::to_string(m_port)) {
        reply("403 Forbidden");
        return;
    }
    if (target != m_path) {
        reply("404 Not Found");
        return;
    }
    const bool headOnly = method == "HEAD";
    if (method != "GET" && !headOnly) {
        reply("405 Method Not Allowed", "Allow: GET, HEAD\r\n");
        return;
    }
    const long long size = m_stream->size();
    Range range{0, size - 1};
    std::string status = "200 OK";
    std::string headers = "Accept-Ranges: bytes\r\nContent-Type: " + contentType(m_path) + "\r\n";
    if (!rangeValue.empty()) {
        const auto wanted = parseRange(rangeValue, size);
        if (!wanted) {
            reply("416 Range Not Satisfiable",
                  headers + "Content-Range: bytes */" + std::to_string(size) + "\r\n");
            return;
        }
        range = *wanted;
        status = "206 Partial Content";
        headers += "Content-Range: bytes " + std::to_string(range.first) + "-"
                   + std::to_string(range.last) + "/" + std::to_string(size) + "\r\n";
    }
    const long long length = size == 0 ? 0 : range.last - range.first + 1;
    headers += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!reply(status, headers) || headOnly)
        return;

    std::vector<char> buffer(256 * 1024);
    for (long long at = range.first; at < range.first + length;) {
        const auto wanted = static_cast<std::size_t>(
            std::min<long long>(static_cast<long long>(buffer.size()), range.first + length - at));
        const StreamRead read = m_stream->read(at, buffer.data(), wanted);
        if (read.outcome != StreamRead::Outcome::Data || m_closing)
            return;  // the player sees the body end early and may ask again
        if (!sendAll(buffer.data(), read.bytes))
            return;
        at += static_cast<long long>(read.bytes);
    }
}

}  // namespace btseeker::swarm
