// Playing from the swarm on loopback, measured with libmpv (no video or audio output):
// the time from opening a magnet link to the first frame beside the time to the first
// frame of the same file from the world's HTTP stream; the time from a seek to 80 % to
// playing again in a 100 MB video; and btseeker-cli peer-fetch of that video as a
// process: its speed and its peak memory beside the same program's idle peak.

#include "support/run_process.h"
#include "support/temp_folder.h"
#include "swarm/file_stream.h"
#include "swarm/stream_server.h"
#include "swarm/swarm.h"
#include "swarm_world/local_seeder.h"
#include "swarm_world/made_torrents.h"
#include "world/world_launcher.h"

#include <benchmark/benchmark.h>
#include <mpv/client.h>
#include <openssl/sha.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace btseeker::testing;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace swarm = btseeker::swarm;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The middle of the runs' figures: one slow run (a reconnect's wait) does not move it.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A headless libmpv: every time is "until the engine plays again".
class Engine {
public:
    Engine() : m_mpv(mpv_create())
    {
        mpv_set_option_string(m_mpv, "vo", "null");
        mpv_set_option_string(m_mpv, "ao", "null");
        mpv_set_option_string(m_mpv, "idle", "yes");
        mpv_initialize(m_mpv);
    }
    ~Engine() { mpv_terminate_destroy(m_mpv); }

    void setHeader(const std::string &header)
    {
        mpv_set_property_string(m_mpv, "http-header-fields", header.c_str());
    }
    // False when the file ended before it played.
    bool open(const std::string &address)
    {
        const char *command[] = {"loadfile", address.c_str(), nullptr};
        mpv_command(m_mpv, command);
        return awaitPlaying();
    }
    bool seekPercent(int percent)
    {
        const std::string where = std::to_string(percent);
        const char *command[] = {"seek", where.c_str(), "absolute-percent", nullptr};
        mpv_command(m_mpv, command);
        return awaitPlaying();
    }

private:
    bool awaitPlaying()
    {
        for (;;) {
            const mpv_event *event = mpv_wait_event(m_mpv, 60);
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
                return true;
            if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_NONE)
                return false;
        }
    }
    mpv_handle *m_mpv;
};

swarm::SwarmOptions loopback(const fs::path &cache)
{
    swarm::SwarmOptions options;
    options.cacheFolder = cache.string();
    options.dht = options.localDiscovery = options.portMapping = false;
    options.listenAddress = "127.0.0.1";
    return options;
}

// One streamed file of a magnet link, served on loopback.
struct Streaming {
    std::unique_ptr<swarm::Swarm> swarm;
    std::unique_ptr<swarm::SwarmTorrent> torrent;
    std::unique_ptr<swarm::StreamServer> server;
};

Streaming streamMagnet(const fs::path &cache, const std::string &link)
{
    Streaming s;
    s.swarm = std::make_unique<swarm::Swarm>(loopback(cache));
    std::string reason;
    s.torrent = s.swarm->open(link, reason, [](const swarm::SwarmListing &) { return 0; });
    swarm::SwarmListing listing;
    if (!s.torrent || !s.torrent->waitForFiles(std::chrono::seconds(30), listing, reason))
        throw std::runtime_error("no files: " + reason);
    std::shared_ptr<swarm::FileStream> stream = s.torrent->openFile(0, reason);
    if (stream)
        s.server = swarm::StreamServer::start(stream, listing.files[0].path, reason);
    if (!s.server)
        throw std::runtime_error("no stream: " + reason);
    return s;
}

std::string worldStreamOfFirstEntry(const btseeker::world::WorldProcess &world)
{
    // The catalogue's entries are named by the SHA-1 of their name.
    const std::string name = "流浪地球 The Wandering Earth 2019 1080p.mkv";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char *>(name.data()), name.size(), digest);
    std::string hex;
    for (const unsigned char byte : digest) {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return world.baseUrl() + "/stream/" + hex + "/0";
}

// The first-frame runs: the median of this many plays of each kind is reported.
constexpr int kFirstFrameRuns = 9;

// The sample video shared as several torrents (a name each), so that every run in one
// session starts a torrent it has not seen. Each time ends at the first frame: the
// engine's and the stream's teardown afterwards is not part of it.
void firstFrameFromPeers(benchmark::State &state)
{
    TempFolder folder;
    LocalSeeder seeder;
    std::vector<std::string> links;
    for (int i = 0; i < 2 * kFirstFrameRuns; ++i) {
        const fs::path content = folder.path() / ("content" + std::to_string(i));
        const std::string name = "sample" + std::to_string(i) + ".mp4";
        fs::create_directories(content);
        fs::copy_file(BTSEEKER_SAMPLE_VIDEO, content / name);
        const MadeTorrent made = makeTorrent(content, name, TorrentKind::V1, 16 * 1024, {},
                                             folder.path() / (name + ".torrent"));
        seeder.seed(made.torrentFile, made.contentFolder);
        links.push_back(magnetLink(made.infoHash, {"x.pe=127.0.0.1:" + std::to_string(seeder.port())}));
    }
    auto world = btseeker::world::WorldProcess::start();
    if (!world) {
        state.SkipWithError("the world did not start");
        return;
    }
    const std::string worldUrl = worldStreamOfFirstEntry(*world);
    // Milliseconds from start to the first frame of address; nothing when it did not play.
    const auto play = [](Clock::time_point start, const std::string &address,
                         const std::string &header = {}) -> std::optional<double> {
        Engine engine;
        if (!header.empty())
            engine.setHeader(header);
        if (!engine.open(address))
            return std::nullopt;
        return msSince(start);
    };
    swarm::Swarm warm(loopback(folder.path() / "warm"));
    std::vector<double> coldMs;
    std::vector<double> warmMs;
    std::vector<double> httpMs;
    std::size_t run = 0;
    for (auto _ : state) {
        // A session made for this play, as at the app's first play.
        {
            const auto start = Clock::now();
            Streaming streaming = streamMagnet(folder.path() / ("cold" + std::to_string(run)), links[2 * run]);
            const auto ms = play(start, streaming.server->address());
            if (!ms) {
                state.SkipWithError("the swarm's stream did not play");
                return;
            }
            coldMs.push_back(*ms);
        }
        // The session already running, as at every later play.
        {
            const auto start = Clock::now();
            std::string reason;
            auto torrent = warm.open(links[2 * run + 1], reason,
                                     [](const swarm::SwarmListing &) { return 0; });
            swarm::SwarmListing listing;
            if (!torrent || !torrent->waitForFiles(std::chrono::seconds(30), listing, reason)) {
                state.SkipWithError(("no files: " + reason).c_str());
                return;
            }
            std::shared_ptr<swarm::FileStream> stream = torrent->openFile(0, reason);
            const auto server = swarm::StreamServer::start(stream, listing.files[0].path, reason);
            const auto ms = server ? play(start, server->address()) : std::nullopt;
            if (!ms) {
                state.SkipWithError("the swarm's stream did not play");
                return;
            }
            warmMs.push_back(*ms);
        }
        const auto ms = play(Clock::now(), worldUrl, "Cookie: FTN5K=8c1f4e27a9d35b60f2e71a4c");
        if (!ms) {
            state.SkipWithError("the world's stream did not play");
            return;
        }
        httpMs.push_back(*ms);
        ++run;
    }
    state.counters["peers_ms"] = median(warmMs);
    state.counters["peers_new_session_ms"] = median(coldMs);
    state.counters["http_ms"] = median(httpMs);
    state.counters["ratio"] = median(warmMs) / median(httpMs);
    state.counters["ratio_new_session"] = median(coldMs) / median(httpMs);
}
BENCHMARK(firstFrameFromPeers)->Iterations(kFirstFrameRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 100 MB video (40 s at about 20 Mbit/s), made once.
struct BigVideo {
    TempFolder folder;
    MadeTorrent torrent;
    long long bytes = 0;
};

const BigVideo &bigVideo()
{
    static const std::unique_ptr<BigVideo> video = [] {
        auto made = std::make_unique<BigVideo>();
        const fs::path content = made->folder.path() / "content";
        fs::create_directories(content);
        const ProcessResult ffmpeg = runProcess(
            {BTSEEKER_FFMPEG, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
             "-i", "testsrc2=duration=40:size=1280x720:rate=25", "-c:v", "libx264", "-preset",
             "ultrafast", "-b:v", "20M", "-minrate", "20M", "-maxrate", "20M", "-bufsize", "20M",
             "-x264-params", "nal-hrd=cbr", "-g", "25", "-pix_fmt", "yuv420p", "-movflags",
             "+faststart", (content / "big.mp4").string()},
            300);
        if (ffmpeg.exitCode != 0)
            throw std::runtime_error("ffmpeg: " + ffmpeg.standardError);
        made->bytes = static_cast<long long>(fs::file_size(content / "big.mp4"));
        made->torrent = makeTorrent(content, "big.mp4", TorrentKind::V1, 256 * 1024, {},
                                    made->folder.path() / "big.torrent");
        return made;
    }();
    return *video;
}

void seekToPlayAtEightyPercent(benchmark::State &state)
{
    const BigVideo &video = bigVideo();
    LocalSeeder seeder;
    seeder.seed(video.torrent.torrentFile, video.torrent.contentFolder);
    const std::string link = magnetLink(video.torrent.infoHash, {"x.pe=127.0.0.1:" + std::to_string(seeder.port())});
    TempFolder cache;
    int run = 0;
    std::vector<double> seekMs;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        Streaming streaming = streamMagnet(cache.path() / std::to_string(run++), link);
        if (!engine.open(streaming.server->address())) {
            state.SkipWithError("the stream did not play");
            return;
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!engine.seekPercent(80)) {
            state.SkipWithError("the seek did not play");
            return;
        }
        seekMs.push_back(msSince(start));
    }
    state.counters["seek_ms"] = median(seekMs);
    state.counters["file_mb"] = static_cast<double>(video.bytes) / 1e6;
}
BENCHMARK(seekToPlayAtEightyPercent)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the program to its end; its wall time and peak resident memory.
struct ProcessCost {
    int exitCode = -1;
    double ms = 0;
    double peakMiB = 0;
};

ProcessCost measure(std::vector<std::string> argv)
{
    std::vector<char *> pointers = pointersOf(argv);
    std::vector<std::string> environment = mergedEnvironment({});
    std::vector<char *> environmentPointers = pointersOf(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessCost cost;
    const auto start = Clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, argv[0].c_str(), &actions, nullptr, pointers.data(),
                    environmentPointers.data()) == 0) {
        // The child's own high-water mark, read while it runs: the rusage figure would
        // also count this process's memory from before the child's exec.
        const std::string status = "/proc/" + std::to_string(child) + "/status";
        long peakKiB = 0;
        int exitStatus = 0;
        while (::waitpid(child, &exitStatus, WNOHANG) == 0) {
            const std::string text = readFile(status);
            const std::size_t at = text.find("VmHWM:");
            if (at != std::string::npos)
                peakKiB = std::max(peakKiB, std::strtol(text.c_str() + at + 6, nullptr, 10));
            ::usleep(5000);
        }
        cost.ms = msSince(start);
        cost.peakMiB = static_cast<double>(peakKiB) / 1024;
        cost.exitCode = WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

void peerFetchProcess(benchmark::State &state)
{
    const BigVideo &video = bigVideo();
    LocalSeeder seeder;
    seeder.seed(video.torrent.torrentFile, video.torrent.contentFolder);
    TempFolder work;
    writeFile(work.path() / "settings.ini",
              "[peers]\ncacheFolder = " + work.str("cache")
                  + "\ndht = false\nlocalDiscovery = false\nportMapping = false\n"
                    "metadataTimeout = 2\n");
    const std::string link = magnetLink(video.torrent.infoHash, {"x.pe=127.0.0.1:" + std::to_string(seeder.port())});
    // Idle: the same program with a session made and nothing to fetch (no peers).
    const ProcessCost idle = measure({BTSEEKER_CLI, "--config", work.str("settings.ini"),
                                      "peer-files", magnetLink(std::string(40, 'D'), {})});
    ProcessCost fetch;
    std::vector<double> mbps;
    std::vector<double> peaks;
    for (auto _ : state) {
        fetch = measure({BTSEEKER_CLI, "--config", work.str("settings.ini"), "peer-fetch", link,
                         "--file", "0", "--out", work.str("out.mp4")});
        if (fetch.exitCode != 0 || readFile(work.path() / "out.mp4") != readFile(video.torrent.contentFolder / "big.mp4")) {
            state.SkipWithError("peer-fetch failed");
            return;
        }
        fs::remove(work.path() / "out.mp4");
        mbps.push_back(static_cast<double>(video.bytes) / 1e6 / (fetch.ms / 1000));
        peaks.push_back(fetch.peakMiB);
    }
    state.counters["MBps"] = median(mbps);
    state.counters["peak_mib"] = median(peaks);
    state.counters["idle_peak_mib"] = idle.peakMiB;
    state.counters["file_mb"] = static_cast<double>(video.bytes) / 1e6;
}
BENCHMARK(peerFetchProcess)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
