#pragma once
// A libtorrent session on 127.0.0.1 that seeds: no DHT, no local discovery, no port
// mapping. Used from one thread.

#include <libtorrent/fwd.hpp>

#include <memory>
#include <string>

namespace btseeker::testing {

class LocalSeeder {
public:
    // port 0: any free port. Returns once the session listens.
    explicit LocalSeeder(int port = 0);
    ~LocalSeeder();
    LocalSeeder(const LocalSeeder &) = delete;
    LocalSeeder &operator=(const LocalSeeder &) = delete;

    int port() const { return m_port; }

    // Shares the torrent's files below contentFolder. trusted: they are taken as
    // complete without a check (a piece is checked when first asked for); otherwise
    // they are checked first and only the pieces that pass are shared.
    void seed(const std::string &torrentFile, const std::string &contentFolder, bool trusted = true);

    // Every torrent connects to the peer at 127.0.0.1:port.
    void connectTo(int port);

private:
    std::unique_ptr<lt::session> m_session;
    int m_port = 0;
};

}  // namespace btseeker::testing
