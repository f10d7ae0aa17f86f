// The loopback stream server: ranges, the token path and Host check, and closing
// while a request waits on a piece nobody has.

#include "swarm/stream_server.h"
#include "swarm_test_support.h"
#include "swarm_world/local_seeder.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <thread>

namespace {

using namespace btseeker::testing;
using btseeker::swarm::StreamServer;
using btseeker::swarm::Swarm;

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the request and reads the answer until the server closes; headArrived (when
// given) is called once the answer's head is in.
std::string askServer(int port, const std::string &request,
                      const std::function<void()> &headArrived = {})
{
    const int fd = connectTo(port);
    if (fd < 0)
        return "no connection";
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[65536];
    bool told = false;
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
        if (!told && headArrived && answer.find("\r\n\r\n") != std::string::npos) {
            told = true;
            headArrived();
        }
    }
    ::close(fd);
    return answer;
}

std::string pathOf(const std::string &address)
{
    return address.substr(address.find('/', std::string("http://").size()));
}

TEST(StreamServer, ServesRangesOnlyAtItsPathForItsHost)
{
    TempFolder folder;
    const SharedFile file = shareBytes(folder, "film one.mkv", patternBytes(300000, 4));
    LocalSeeder seeder;
    seeder.seed(file.torrent.torrentFile, file.torrent.contentFolder);
    const ClientStream client = streamFrom(folder, file.torrent.torrentFile.string());
    ASSERT_TRUE(client.stream);
    const auto &torrent = client.torrent;
    const auto &stream = client.stream;
    std::string reason;
    torrent->addPeer("127.0.0.1", seeder.port());
    const auto server = StreamServer::start(stream, "dir/film one.mkv", reason);
    ASSERT_TRUE(server) << reason;
    ASSERT_TRUE(server->address().starts_with("http://127.0.0.1:" + std::to_string(server->port()) + "/"));
    ASSERT_TRUE(server->address().ends_with("/film_one.mkv"));
    const std::string path = pathOf(server->address());
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";

    const struct {
        const char *what;
        std::string request;
        std::string status;
        std::string header;
        std::string body;
    } cases[] = {
        {"whole", "GET " + path + " HTTP/1.1\r\n" + host + "\r\n", "200 OK",
         "Content-Length: 300000", file.bytes},
        {"range", "GET " + path + " HTTP/1.1\r\n" + host + "Range: bytes=20000-40001\r\n\r\n",
         "206 Partial Content", "Content-Range: bytes 20000-40001/300000",
         file.bytes.substr(20000, 20002)},
        {"open range", "GET " + path + " HTTP/1.1\r\n" + host + "range: bytes=299990-\r\n\r\n",
         "206 Partial Content", "Content-Range: bytes 299990-299999/300000", file.bytes.substr(299990)},
        {"suffix", "GET " + path + " HTTP/1.1\r\n" + host + "Range: bytes=-5\r\n\r\n",
         "206 Partial Content", "Content-Length: 5", file.bytes.substr(299995)},
        {"past the end", "GET " + path + " HTTP/1.1\r\n" + host + "Range: bytes=300000-\r\n\r\n",
         "416 Range Not Satisfiable", "Content-Range: bytes */300000", ""},
        {"head", "HEAD " + path + " HTTP/1.1\r\n" + host + "\r\n", "200 OK", "Content-Type: video/x-matroska", ""},
        {"other path", "GET " + path + "x HTTP/1.1\r\n" + host + "\r\n", "404 Not Found", "", ""},
        {"other host", "GET " + path + " HTTP/1.1\r\nHost: evil.example:" + std::to_string(server->port()) + "\r\n\r\n",
         "403 Forbidden", "", ""},
        {"no host", "GET " + path + " HTTP/1.0\r\n\r\n", "403 Forbidden", "", ""},
        {"two hosts", "GET " + path + " HTTP/1.1\r\n" + host + "Host: evil.example\r\n\r\n", "400 Bad Request", "", ""},
        {"post", "POST " + path + " HTTP/1.1\r\n" + host + "\r\n", "405 Method Not Allowed", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = askServer(server->port(), c.request);
        const std::size_t end = answer.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos) << answer;
        const std::string head = answer.substr(0, end);
        EXPECT_TRUE(head.starts_with("HTTP/1.1 " + c.status + "\r\n")) << head;
        EXPECT_NE(head.find(c.header), std::string::npos) << head;
        EXPECT_TRUE(answer.substr(end + 4) == c.body) << answer.size() - end - 4 << " body bytes";
    }
}

TEST(StreamServer, ClosingEndsARequestWaitingOnAPieceNobodyHas)
{
    TempFolder folder;
    const SharedFile file = shareBytes(folder, "film.mkv", patternBytes(100000, 6));
    const ClientStream client = streamFrom(folder, file.torrent.torrentFile.string());
    ASSERT_TRUE(client.stream);
    const auto &stream = client.stream;
    std::string reason;
    auto server = StreamServer::start(stream, "film.mkv", reason);
    ASSERT_TRUE(server) << reason;
    const int port = server->port();
    const std::string request = "GET " + pathOf(server->address())
                                + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    std::promise<void> waiting;
    std::string answer;
    std::thread asking([&] { answer = askServer(port, request, [&] { waiting.set_value(); }); });
    // The head goes out before the body is read: once it is in, the body waits.
    waiting.get_future().wait();
    server->close();
    asking.join();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK"));
    EXPECT_TRUE(answer.ends_with("\r\n\r\n")) << "no byte of the body was sent";
    EXPECT_EQ(connectTo(port), -1);
}

}  // namespace
