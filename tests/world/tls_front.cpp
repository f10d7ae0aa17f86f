#include "tls_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace btseeker::world {

namespace {

// A loopback address of the host's family with the port; its length.
socklen_t addressOf(const std::string& host, int port, sockaddr_storage& address)
{
    std::memset(&address, 0, sizeof address);
    if (host.find(':') != std::string::npos) {
        auto* six = reinterpret_cast<sockaddr_in6*>(&address);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, host.c_str(), &six->sin6_addr);
        return sizeof(sockaddr_in6);
    }
    auto* four = reinterpret_cast<sockaddr_in*>(&address);
    four->sin_family = AF_INET;
    four->sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &four->sin_addr);
    return sizeof(sockaddr_in);
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One connection, on a thread of its own: the handshake, then bytes both ways until
// either side closes. It holds its own reference to the context.
void serveConnection(SSL_CTX* context, int client, std::string host, int plainPort)
{
    SSL* tls = SSL_new(context);
    SSL_CTX_free(context);
    sockaddr_storage address;
    const socklen_t length = addressOf(host, plainPort, address);
    const int plain = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (tls != nullptr && plain >= 0 && SSL_set_fd(tls, client) == 1 && SSL_accept(tls) == 1 &&
        ::connect(plain, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        char buffer[16384];
        pollfd ends[2] = {{client, POLLIN, 0}, {plain, POLLIN, 0}};
        for (bool open = true; open;) {
            // Bytes OpenSSL has already read count as readable.
            if (SSL_pending(tls) == 0 && ::poll(ends, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (SSL_pending(tls) > 0 || ends[0].revents != 0) {
                const int n = SSL_read(tls, buffer, sizeof buffer);
                open = n > 0 && writeAll(plain, buffer, static_cast<std::size_t>(n));
            }
            if (open && ends[1].revents != 0) {
                const ssize_t n = ::read(plain, buffer, sizeof buffer);
                open = n > 0 && SSL_write(tls, buffer, static_cast<int>(n)) == n;
            }
            ends[0].revents = ends[1].revents = 0;
        }
        SSL_shutdown(tls);
    }
    if (tls != nullptr) SSL_free(tls);
    if (plain >= 0) ::close(plain);
    ::close(client);
}

}  // namespace

TlsFront::~TlsFront()
{
    m_stopping = true;
    if (m_listener >= 0) ::shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable()) m_acceptor.join();
    if (m_listener >= 0) ::close(m_listener);
    // Connections still being passed on keep their own references and end with the process.
    SSL_CTX_free(m_context);
}

bool TlsFront::start(const std::string& host, int plainPort, Identity identity,
                     std::string& error)
{
    m_host = host;
    m_plainPort = plainPort;
    m_identity = std::move(identity);
    m_context = SSL_CTX_new(TLS_server_method());
    if (m_context == nullptr || !m_identity.certificate ||
        SSL_CTX_use_certificate(m_context, m_identity.certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(m_context, m_identity.key.get()) != 1) {
        error = "no TLS context for the certificate";
        return false;
    }
    sockaddr_storage address;
    const socklen_t length = addressOf(host, 0, address);
    m_listener = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 64) != 0) {
        error = std::string("cannot listen: ") + std::strerror(errno);
        return false;
    }
    socklen_t bound = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &bound);
    m_port = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void TlsFront::acceptLoop()
{
    while (!m_stopping) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        SSL_CTX_up_ref(m_context);
        std::thread(serveConnection, m_context, client, m_host, m_plainPort).detach();
    }
}

}  // namespace btseeker::world

namespace btseeker::world {

bool TlsFronts::start(const std::string& folder, const std::string& host, int plainPort,
                      std::string& error)
{
    const std::unique_ptr<TestAuthority> authority = TestAuthority::make();
    if (!authority) {
        error = "cannot make the test authority";
        return false;
    }
    std::string ports;
    for (const TlsKind kind :
         {TlsKind::Trusted, TlsKind::Expired, TlsKind::OtherHost, TlsKind::Untrusted}) {
        auto front = std::make_unique<TlsFront>();
        if (!front->start(host, plainPort, authority->issue(kind), error)) return false;
        ports += std::string(tlsKindName(kind)) + " " + std::to_string(front->port()) + "\n";
        m_fronts.push_back(std::move(front));
    }
    // Whole files or none: the reader waits for the world's "listening on" line anyway.
    std::ofstream(folder + "/ca.pem") << authority->certificatePem();
    std::ofstream(folder + "/ports") << ports;
    if (!std::ifstream(folder + "/ports")) {
        error = "cannot write in " + folder;
        return false;
    }
    return true;
}

}  // namespace btseeker::world
