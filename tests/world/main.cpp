// btseeker-world: the local world on loopback for tests and for running the app offline.
#include "faults.h"
#include "gbk.h"
#include "services.h"
#include "tls_front.h"
#include "world.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using btseeker::world::WorldOptions;

const char* const kUsage =
    "usage: btseeker-world --data DIR [--port N] [--host 127.0.0.1|::1] [--any-keyword]\n"
    "         [--fault SOURCE=MODE]... [--announce-version V] [--version-text TEXT]\n"
    "         [--slow-ms N] [--silent-max-sec N] [--exit-on-stdin-eof] [--log]\n"
    "         [--pass-phrase P]  (the address service's RC4 key, default 1234567abcde)\n"
    "         [--tls DIR]  (HTTPS too: a test authority in DIR/ca.pem, ports in DIR/ports)\n"
    "  --port 0 (the default) picks a free port; the world prints \"listening on HOST:PORT\".\n"
    "  SOURCE is 1 to 4, maker, vod, vodFallback, address or stream;\n"
    "  MODE is normal, slow, silent, refuse, garbage, reset, trickle, endless, badutf8 or\n"
    "  notfound; --any-keyword: every keyword also finds made-up hits after the catalogue's;\n"
    "  --silent-max-sec (120) also bounds a trickling or endless answer.\n"
    "  Run time control: GET /_world/fault?source=S&mode=M, /_world/version?announce=V,\n"
    "  /_world/version?text=T, /_world/hosts?count=N, /_world/catalogue, /_world/state.\n";

int g_signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(g_signalPipe[1], &byte, 1);
}

bool isLoopback(std::string& host)
{
    if (host == "localhost") host = "127.0.0.1";
    if (host == "::1" || host == "[::1]") {
        host = "::1";
        return true;
    }
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool parseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Fills the options from the command line; false (after a message) when it is wrong.
bool parseArguments(int argc, char** argv, WorldOptions& options, std::string& tlsFolder)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--exit-on-stdin-eof") {
            options.exitOnStdinEof = true;
        } else if (arg == "--log") {
            options.logRequests = true;
        } else if (arg == "--any-keyword") {
            options.anyKeyword = true;
        } else if (!hasValue) {
            std::fprintf(stderr, "btseeker-world: %s needs a value\n%s", arg.c_str(), kUsage);
            return false;
        } else if (arg == "--port" && parseNumber(argv[i + 1], 0, 65535, number)) {
            options.port = static_cast<int>(number);
            ++i;
        } else if (arg == "--data") {
            options.dataDir = argv[++i];
        } else if (arg == "--host") {
            options.host = argv[++i];
            if (!isLoopback(options.host)) {
                std::fprintf(stderr, "btseeker-world: --host must be a loopback address\n");
                return false;
            }
        } else if (arg == "--fault" && std::strchr(argv[i + 1], '=')) {
            const std::string value = argv[++i];
            const size_t eq = value.find('=');
            options.faults.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (arg == "--announce-version") {
            options.announcedVersion = argv[++i];
        } else if (arg == "--version-text") {
            options.versionText = argv[++i];
        } else if (arg == "--pass-phrase") {
            options.passPhrase = argv[++i];
        } else if (arg == "--tls") {
            tlsFolder = argv[++i];
        } else if (arg == "--slow-ms" && parseNumber(argv[i + 1], 0, 600000, number)) {
            options.slowDelay = std::chrono::milliseconds(number);
            ++i;
        } else if (arg == "--silent-max-sec" && parseNumber(argv[i + 1], 0, 3600, number)) {
            options.silentMaxWait = std::chrono::seconds(number);
            ++i;
        } else {
            std::fprintf(stderr, "btseeker-world: bad argument %s\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "btseeker-world: --data DIR is required\n%s", kUsage);
        return false;
    }
    return true;
}

// Ends the world on SIGINT/SIGTERM, on end of standard input (when asked), or when
// `done` becomes readable after the server has returned.
void watchForStop(btseeker::world::World& world, httplib::Server& server, int done,
                  bool watchStdin)
{
    pollfd fds[3] = {{g_signalPipe[0], POLLIN, 0}, {done, POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        if (poll(fds, watchStdin ? 3 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) return world.requestStop();
        if (fds[0].revents) break;
        if (fds[2].revents) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        }
    }
    world.requestStop();
    // The server may not have entered its accept loop yet; give it up to five seconds.
    for (int i = 0; i < 250; ++i) {
        if (server.is_running()) {
            server.stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    namespace world = btseeker::world;
    WorldOptions options;
    std::string tlsFolder;
    if (!parseArguments(argc, argv, options, tlsFolder)) return 2;

    std::string error;
    auto catalogue = world::Catalogue::load(options.dataDir + "/catalogue.json", error);
    if (!catalogue) {
        std::fprintf(stderr, "btseeker-world: catalogue: %s\n", error.c_str());
        return 1;
    }
    if (options.anyKeyword) catalogue->makeUpHitsForAnyKeyword();
    world::World theWorld(options, std::move(*catalogue));

    httplib::Server server;
    server.new_task_queue = [] {
        return new httplib::ThreadPool(64);
    };
    server.set_keep_alive_timeout(2);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    server.set_payload_max_length(64 * 1024);
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.status != 404 || !res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            res.set_content("<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                            "<body><h1>404 Not Found</h1></body></html>\n",
                            "text/html");
            return httplib::Server::HandlerResponse::Handled;
        }));
    if (options.logRequests) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.target.c_str(),
                         res.status);
        });
    }
    world::registerAllServices(server, theWorld);

    for (const auto& [target, modeText] : options.faults) {
        world::FaultMode mode;
        if (!world::parseFaultMode(modeText, mode) || !theWorld.setFault(target, mode)) {
            std::fprintf(stderr, "btseeker-world: bad fault %s=%s\n%s", target.c_str(),
                         modeText.c_str(), kUsage);
            return 2;
        }
    }

    const int port = options.port == 0
                         ? server.bind_to_any_port(options.host)
                         : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "btseeker-world: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    theWorld.setBoundPort(port);
    world::TlsFronts tls;
    if (!tlsFolder.empty() && !tls.start(tlsFolder, options.host, port, error)) {
        std::fprintf(stderr, "btseeker-world: --tls: %s\n", error.c_str());
        return 1;
    }
    const std::string versionText =
        options.versionText.empty()
            ? world::defaultVersionText(options.announcedVersion, theWorld.baseUrl())
            : options.versionText;
    if (!world::utf8ToGbk(versionText)) {
        std::fprintf(stderr, "btseeker-world: the version text must be UTF-8 that GBK can hold\n");
        return 2;
    }
    theWorld.setVersionText(versionText);

    std::signal(SIGPIPE, SIG_IGN);
    int done[2];
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0 || pipe2(done, O_CLOEXEC) != 0) {
        std::perror("btseeker-world: pipe");
        return 1;
    }
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::thread watcher(watchForStop, std::ref(theWorld), std::ref(server), done[0],
                        options.exitOnStdinEof);

    std::printf("listening on %s\n", theWorld.hostPort().c_str());
    std::fflush(stdout);
    const bool served = server.listen_after_bind();

    const char byte = 1;
    [[maybe_unused]] const auto written = write(done[1], &byte, 1);
    watcher.join();
    return served || theWorld.stopping() ? 0 : 1;
}
