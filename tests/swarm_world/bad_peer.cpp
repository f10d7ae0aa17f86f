#include "swarm_world/bad_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace btseeker::testing {

namespace {

constexpr std::string_view kProtocol = "\x13" "BitTorrent protocol";

std::string bigEndian32(unsigned value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

unsigned fromBigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3];
}

}  // namespace

BadPeer::BadPeer(const std::string &infoHash, int pieceCount) : m_pieceCount(pieceCount)
{
    for (std::size_t i = 0; i + 1 < infoHash.size(); i += 2)
        m_infoHash.push_back(static_cast<char>(std::stoi(infoHash.substr(i, 2), nullptr, 16)));
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("the bad peer cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

BadPeer::~BadPeer()
{
    const char byte = 0;
    (void)!::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void BadPeer::serve()
{
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            talk(connection);
            ::close(connection);
        }
    }
}

void BadPeer::talk(int connection)
{
    // Reads exactly size bytes; false when the peer hung up or the peer is ending.
    const auto readExact = [&](char *into, std::size_t size) {
        while (size > 0) {
            pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {connection, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[0].revents)
                return false;
            const ssize_t got = ::recv(connection, into, size, 0);
            if (got <= 0)
                return false;
            into += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    };
    const auto send = [&](const std::string &bytes) {
        return ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL)
               == static_cast<ssize_t>(bytes.size());
    };

    char handshake[68];
    if (!readExact(handshake, sizeof handshake)
        || std::string_view(handshake, kProtocol.size()) != kProtocol
        || std::string_view(handshake + 28, 20) != m_infoHash)
        return;
    std::string reply(kProtocol);
    reply += std::string(8, '\0') + m_infoHash + "-BP0001-badbadbadbad";
    std::string bitfield((static_cast<std::size_t>(m_pieceCount) + 7) / 8, '\0');
    for (int piece = 0; piece < m_pieceCount; ++piece)
        bitfield[static_cast<std::size_t>(piece / 8)] |= static_cast<char>(0x80 >> (piece % 8));
    reply += bigEndian32(static_cast<unsigned>(bitfield.size() + 1)) + '\x05' + bitfield;
    reply += bigEndian32(1) + '\x01';  // unchoke
    if (!send(reply))
        return;
    for (;;) {
        char header[4];
        if (!readExact(header, 4))
            return;
        const unsigned length = fromBigEndian32(header);
        if (length == 0)
            continue;
        if (length > 1 << 20)
            return;
        std::string message(length, '\0');
        if (!readExact(message.data(), length))
            return;
        if (message[0] != '\x06' || length != 13)  // only requests are answered
            continue;
        const unsigned blockLength = fromBigEndian32(message.data() + 9);
        if (blockLength > 1 << 17)
            return;
        const std::string piece = bigEndian32(9 + blockLength) + '\x07' + message.substr(1, 8)
                                  + std::string(blockLength, '\xEE');
        if (!send(piece))
            return;
        ++m_blocksSent;
    }
}

}  // namespace btseeker::testing
