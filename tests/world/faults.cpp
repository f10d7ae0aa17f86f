#include "faults.h"

#include "services.h"
#include "site_pages.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>

namespace btseeker::world {
namespace {

void answerEmpty503(httplib::Response& res)
{
    res.status = 503;
    res.body.clear();
    res.set_header("Connection", "close");
}

std::string garbageBytes()
{
    static std::atomic<unsigned> counter{1};
    std::mt19937 random(counter.fetch_add(1));
    std::string bytes(8192, '\0');
    // No "*" either: a host list cut from garbage would name random hosts.
    for (auto& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
        if (byte == '*') byte = '+';
    }
    return bytes;
}

using Clock = std::chrono::steady_clock;
constexpr size_t kEndlessMostBytes = 512u * 1024 * 1024;

// The handler's body and type, taken out of the response for a content provider.
struct Answer {
    std::shared_ptr<const std::string> body;
    std::string type;
};

Answer takeAnswer(httplib::Response& res)
{
    std::string body = std::move(res.body);
    if (body.size() < 2) body = "<html><body>" + std::string(4096, '.') + "</body></html>\n";
    std::string type = res.get_header_value("Content-Type");
    res.body.clear();
    res.headers.erase("Content-Type");
    res.headers.erase("Content-Length");
    return {std::make_shared<const std::string>(std::move(body)), type.empty() ? kHtmlUtf8 : type};
}

bool isPeer(int fd, int localPort, const std::string& peerAddress, int peerPort)
{
    sockaddr_in local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
        local.sin_family != AF_INET || peer.sin_family != AF_INET)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    return ntohs(local.sin_port) == localPort && ntohs(peer.sin_port) == peerPort &&
           peerAddress == text;
}

// cpp-httplib does not hand the connection's socket to a handler, so it is found among
// this process's descriptors by its two addresses. Dissolving the association of a
// connected TCP socket (connect with AF_UNSPEC) sends RST; the descriptor itself stays
// open for the server to close as usual.
void resetConnection(int localPort, const std::string& peerAddress, int peerPort)
{
    std::unique_ptr<DIR, int (*)(DIR*)> fds(opendir("/proc/self/fd"), closedir);
    if (!fds) return;
    while (const dirent* item = readdir(fds.get())) {
        const int fd = std::atoi(item->d_name);
        if (fd <= 2 || !isPeer(fd, localPort, peerAddress, peerPort)) continue;
        sockaddr unspecified{};
        unspecified.sa_family = AF_UNSPEC;
        connect(fd, &unspecified, sizeof unspecified);
        return;
    }
}

void resetMidBody(World& world, const httplib::Request& req, httplib::Response& res)
{
    const Answer answer = takeAnswer(res);
    const size_t half = answer.body->size() / 2;
    res.set_content_provider(
        answer.body->size(), answer.type,
        [&world, body = answer.body, half, peer = req.remote_addr, port = req.remote_port](
            size_t offset, size_t, httplib::DataSink& sink) {
            if (offset < half) return sink.write(body->data() + offset, half - offset);
            // Let the half arrive before the reset overtakes it.
            world.pause(std::chrono::milliseconds(100));
            resetConnection(world.port(), peer, port);
            return false;
        });
}

void trickle(World& world, httplib::Response& res)
{
    const Answer answer = takeAnswer(res);
    const auto giveUp = Clock::now() + world.options().silentMaxWait;
    res.set_content_provider(answer.body->size(), answer.type,
                             [&world, body = answer.body, giveUp](size_t offset, size_t,
                                                                  httplib::DataSink& sink) {
                                 if (offset > 0 && (!world.pause(std::chrono::seconds(1)) ||
                                                    Clock::now() > giveUp))
                                     return false;
                                 return sink.write(body->data() + offset, 1);
                             });
}

void endless(World& world, httplib::Response& res)
{
    const Answer answer = takeAnswer(res);
    const auto giveUp = Clock::now() + world.options().silentMaxWait;
    const auto filler = std::make_shared<const std::string>(
        [] {
            std::string line = "<p class=\"more\">...</p>\r\n", block;
            while (block.size() < 64 * 1024) block += line;
            return block;
        }());
    res.set_chunked_content_provider(
        answer.type, [&world, head = answer.body, filler, giveUp](size_t offset,
                                                                   httplib::DataSink& sink) {
            if (world.stopping() || offset > kEndlessMostBytes || Clock::now() > giveUp)
                return false;
            if (offset == 0) return sink.write(head->data(), head->size() / 2);
            return sink.write(filler->data(), filler->size());
        });
}

}  // namespace

httplib::Server::Handler withFault(World& world, const std::string& target,
                                   httplib::Server::Handler handler)
{
    world.addFaultTarget(target);
    return [&world, target, handler = std::move(handler)](const httplib::Request& req,
                                                          httplib::Response& res) {
        switch (world.fault(target)) {
        case FaultMode::Normal: break;
        case FaultMode::Slow:
            if (!world.pause(world.options().slowDelay)) return answerEmpty503(res);
            break;
        case FaultMode::Silent:
            world.pauseWhile(target, FaultMode::Silent, world.options().silentMaxWait);
            return answerEmpty503(res);
        case FaultMode::Refuse: return answerEmpty503(res);
        case FaultMode::Garbage:
            res.status = 200;
            res.set_content(garbageBytes(), kHtmlUtf8);
            return;
        case FaultMode::Reset: handler(req, res); return resetMidBody(world, req, res);
        case FaultMode::Trickle: handler(req, res); return trickle(world, res);
        case FaultMode::Endless:
            handler(req, res);
            res.status = 200;
            return endless(world, res);
        case FaultMode::NotFound:
            handler(req, res);
            res.status = 404;
            return;
        case FaultMode::BadUtf8: {
            const World::BadTextScope badText;
            return handler(req, res);
        }
        }
        handler(req, res);
    };
}

// GET /_world/fault?source=TARGET&mode=MODE sets a fault; /_world/state shows all of them;
// /_world/held?count=N answers "ok" once N requests are held by slow or silent faults
// (503 after four seconds without).
void registerFaults(httplib::Server& server, World& world)
{
    server.Get("/_world/held", [&world](const httplib::Request& req, httplib::Response& res) {
        const std::string text = req.get_param_value("count");
        const int count = text.empty() ? 1 : std::atoi(text.c_str());
        if (!world.waitHeld(count, std::chrono::seconds(4))) return answerEmpty503(res);
        res.set_content("ok\n", "text/plain");
    });
    server.Get("/_world/fault", [&world](const httplib::Request& req, httplib::Response& res) {
        FaultMode mode;
        const std::string target = req.get_param_value("source");
        if (!parseFaultMode(req.get_param_value("mode"), mode) || !world.setFault(target, mode)) {
            res.status = 400;
            res.set_content("unknown source or mode\n", "text/plain");
            return;
        }
        res.set_content("ok\n", "text/plain");
    });
    server.Get("/_world/state", [&world](const httplib::Request&, httplib::Response& res) {
        nlohmann::json state;
        for (const auto& [target, mode] : world.faults())
            state["faults"][target] = faultModeName(mode);
        state["hostCount"] = world.hostCount();
        state["heldRequests"] = world.heldRequests();
        state["versionText"] = world.versionText();
        res.set_content(state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                        "application/json");
    });
}

}  // namespace btseeker::world
