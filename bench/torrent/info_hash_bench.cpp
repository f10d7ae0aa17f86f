// infoHash of a torrent whose info dictionary is 20 MiB, beside plain SHA-1 of
// the same bytes. The "ratio" counter is infoHash time / plain digest time.

#include "torrent/torrent_file.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <random>
#include <string>

namespace {

constexpr std::size_t kInfoBytes = 20 * 1024 * 1024;

// The encoded info dictionary, kInfoBytes long, mostly random piece hashes.
const std::string &infoDictionary()
{
    // Built on the first call and then shared by reference, so the benchmarks hash the same bytes
    // and generating them stays outside the timed loops.
    static const std::string info = [] {
        const std::string head = "d6:lengthi123456789012e4:name9:movie.mkv"
                                 "12:piece lengthi262144e6:pieces";
        // The length prefix takes room from the payload it describes, so it is subtracted last.
        // The head is 71 bytes: 20971520 - 71 - 1 = 20971448, whose 8 digits and ":" leave
        // 20971439. That still has 8 digits, so the total comes to exactly kInfoBytes.
        std::size_t pieces = kInfoBytes - head.size() - 1;  // the closing "e"
        pieces -= std::to_string(pieces).size() + 1;        // the length and ":"
        std::string text = head + std::to_string(pieces) + ":";
        // The fixed seed repeats the same bytes in every run, which keeps timings comparable.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> byte(0, 255);
        for (std::size_t i = 0; i < pieces; ++i)
            text.push_back(static_cast<char>(byte(random)));
        return text + "e";
    }();
    return info;
}

const btseeker::torrent::TorrentFile &loadedTorrent()
{
    static const btseeker::torrent::TorrentFile torrent = [] {
        btseeker::torrent::TorrentFile file;
        // The result of load is not looked at here; BM_InfoHash notices a failed load by the
        // length of the hash.
        file.load("d8:announce17:http://127.0.0.1/4:info" + infoDictionary() + "e");
        return file;
    }();
    return torrent;
}

std::string plainSha1(const std::string &bytes)
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Gives the 20 raw digest bytes, while infoHash gives 40 characters of text.
    EVP_Digest(bytes.data(), bytes.size(), value, &size, EVP_sha1(), nullptr);
    return std::string(reinterpret_cast<const char *>(value), size);
}

void BM_PlainSha1(benchmark::State &state)
{
    const std::string &info = infoDictionary();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSha1(info));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * info.size()));
}

void BM_InfoHash(benchmark::State &state)
{
    const auto &torrent = loadedTorrent();
    // Checked before the loop, so that an empty hash is reported as an error and not as a very
    // fast run.
    if (torrent.infoHash().size() != 40) {
        state.SkipWithError("the benchmark torrent has no info hash");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(torrent.infoHash());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInfoBytes));
}

void BM_InfoHashOverPlainSha1(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto &torrent = loadedTorrent();
    const std::string &info = infoDictionary();
    Clock::duration plain{};
    Clock::duration hashed{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(plainSha1(info));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(torrent.infoHash());
        // The middle reading ends one span and starts the other, so each pass adds to both sums
        // under the same conditions.
        hashed += Clock::now() - middle;
        plain += middle - start;
    }
    using Seconds = std::chrono::duration<double>;
    // Divides the sums over all iterations: 30 ms hashed against 20 ms plain gives 1.5.
    state.counters["ratio"] = Seconds(hashed).count() / Seconds(plain).count();
}

void BM_Load(benchmark::State &state)
{
    const std::string file = "d4:info" + infoDictionary() + "e";
    for (auto _ : state) {
        // A new object each time, so its construction and destruction are timed along with load.
        btseeker::torrent::TorrentFile torrent;
        benchmark::DoNotOptimize(torrent.load(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

BENCHMARK(BM_PlainSha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoHashOverPlainSha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace
