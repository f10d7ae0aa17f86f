#pragma once
// A loopback HTTP server for one stream, so a player (our engine or one outside)
// can play a file while it downloads.
//
// It listens on 127.0.0.1 only, on a port of the system's choice, and serves only
// one random path, /TOKEN/NAME; a request whose Host header is not 127.0.0.1:PORT is
// refused (a web page cannot reach it by a name of its own). GET and HEAD, one byte
// range at most, one request per connection. Each connection has a thread of its
// own, at most kMaxConnections at once.
//
// close() (also the destructor) cancels the stream's reads, closes the listener and
// every connection, and returns once their threads have ended.

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace btseeker::swarm {

class FileStream;

class StreamServer {
public:
    static constexpr int kMaxConnections = 8;

    // Null with the reason when no socket could be made.
    static std::unique_ptr<StreamServer> start(std::shared_ptr<FileStream> stream,
                                               const std::string &fileName, std::string &reason);
    ~StreamServer();
    StreamServer(const StreamServer &) = delete;
    StreamServer &operator=(const StreamServer &) = delete;

    // http://127.0.0.1:PORT/TOKEN/NAME
    std::string address() const;
    int port() const { return m_port; }

    void close();

private:
    StreamServer(std::shared_ptr<FileStream> stream, std::string path, int listener, int port,
                 int wakeRead, int wakeWrite);
    void acceptLoop();
    void serve(int connection);

    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    std::shared_ptr<FileStream> m_stream;
    const std::string m_path;  // "/TOKEN/NAME"
    const int m_listener;
    const int m_port;
    const int m_wakeRead;  // readable once close() began
    const int m_wakeWrite;
    std::atomic<bool> m_closing{false};
    std::mutex m_mutex;
    std::list<Connection> m_connections;
    std::thread m_acceptThread;
    std::once_flag m_closed;
};

}  // namespace btseeker::swarm
