// A TLS listener in front of the world's plain HTTP port: each connection's handshake is
// made with one server certificate, and the bytes inside are passed to and from the
// plain port, so every service answers over HTTPS just as over HTTP.
#pragma once

#include "tls_certificates.h"

#include <openssl/ssl.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace btseeker::world {

class TlsFront {
public:
    TlsFront() = default;
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    // Listens on host (a free port) with the identity, passing connections to plainPort
    // on the same host. False with a reason when it cannot.
    bool start(const std::string& host, int plainPort, Identity identity, std::string& error);
    int port() const { return m_port; }

private:
    void acceptLoop();

    std::string m_host;
    int m_plainPort = 0;
    int m_port = 0;
    int m_listener = -1;
    Identity m_identity;
    SSL_CTX* m_context = nullptr;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
};

// The listeners of "--tls FOLDER": one front for each kind of certificate. The test
// authority's certificate goes to FOLDER/ca.pem, and FOLDER/ports gets a line
// "KIND PORT" for each (trusted, expired, otherhost, untrusted).
class TlsFronts {
public:
    bool start(const std::string& folder, const std::string& host, int plainPort,
               std::string& error);

private:
    std::vector<std::unique_ptr<TlsFront>> m_fronts;
};

}  // namespace btseeker::world
