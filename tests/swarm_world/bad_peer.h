#pragma once
// A peer on 127.0.0.1 that claims every piece of one torrent and answers each block
// request with bytes of its own: every piece it helps with fails its check.
// Speaks the plain wire protocol only (an encrypted handshake is hung up on, and the
// other side tries again in plain text). One connection at a time.

#include <atomic>
#include <string>
#include <thread>

namespace btseeker::testing {

class BadPeer {
public:
    // infoHash: 40 hex digits.
    BadPeer(const std::string &infoHash, int pieceCount);
    ~BadPeer();
    BadPeer(const BadPeer &) = delete;
    BadPeer &operator=(const BadPeer &) = delete;

    int port() const { return m_port; }
    long long blocksSent() const { return m_blocksSent; }

private:
    void serve();
    void talk(int connection);

    std::string m_infoHash;  // 20 bytes
    int m_pieceCount;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<long long> m_blocksSent{0};
    std::thread m_thread;
};

}  // namespace btseeker::testing
