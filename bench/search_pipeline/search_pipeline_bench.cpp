// A whole search (host list aside) against the local world, once with no added latency and
// once with every source answering 100 ms late (the world's "slow" mode), side by side.
// Besides the wall time per search it reports our own time: the wall time minus the time
// spent waiting inside the four fetches, that is building addresses, parsing, storing and
// reporting. "own_per_wait" is our own time over the waiting time. With the four fetches
// started together ("parallel") the waits overlap: "slowest_ms" is the longest single
// fetch of a search and "wall_ms" the whole search.

#include "net/charset.h"
#include "search/collecting_front_end.h"
#include "search/host_list.h"
#include "search/search_driver.h"
#include "world/world_launcher.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace btseeker;
using Clock = std::chrono::steady_clock;

// One world per added latency, started on first use and kept for the whole run.
world::WorldProcess *sharedWorld(int latencyMs)
{
    static std::map<int, std::unique_ptr<world::WorldProcess>> worlds;
    auto &world = worlds[latencyMs];
    if (!world) {
        std::vector<std::string> args;
        if (latencyMs > 0) {
            args = {"--slow-ms", std::to_string(latencyMs)};
            for (const char *source : {"1=slow", "2=slow", "3=slow", "4=slow"})
                args.insert(args.end(), {"--fault", source});
        }
        if (auto started = world::WorldProcess::start(args))
            world = std::make_unique<world::WorldProcess>(std::move(*started));
    }
    return world.get();
}

void wholeSearch(benchmark::State &state, const char *keywordUtf8, int latencyMs,
                 bool parallel = false)
{
    world::WorldProcess *world = sharedWorld(latencyMs);
    if (!world) {
        state.SkipWithError("the local world did not start");
        return;
    }
    std::atomic<long long> fetchNanoseconds{0};
    std::atomic<long long> pageBytes{0};
    std::atomic<long long> slowestNanoseconds{0};
    search::SearchDriverOptions options;
    // The maker's host list is not slowed down.
    options.sourceHosts = search::fetchSourceHosts(world->hostPort());
    options.fetch = [&, fetch = search::defaultFetchFunction()](const std::string &url,
                                                                const std::atomic<bool> *cancel,
                                                                net::FetchReport *report) {
        const auto begin = Clock::now();
        std::string body = fetch(url, cancel, report);
        const long long took = std::chrono::nanoseconds(Clock::now() - begin).count();
        fetchNanoseconds += took;
        long long slowest = slowestNanoseconds;
        while (took > slowest && !slowestNanoseconds.compare_exchange_weak(slowest, took)) {
        }
        pageBytes += static_cast<long long>(body.size());
        return body;
    };
    options.parallelSources = parallel;
    search::CollectingFrontEnd frontEnd;
    options.frontEnd = &frontEnd;
    search::SearchDriver driver(std::move(options));
    const std::string keyword = charset::utf8ToGbk(keywordUtf8);

    long long ownNanoseconds = 0;
    long long waitNanoseconds = 0;
    long long wallNanoseconds = 0;
    long long slowestSum = 0;
    for (auto _ : state) {
        fetchNanoseconds = 0;
        slowestNanoseconds = 0;
        const auto begin = Clock::now();
        driver.startSearch(keyword);
        if (!driver.waitIdle(std::chrono::seconds(60))) {
            state.SkipWithError("the search did not end");
            return;
        }
        const long long wall = std::chrono::nanoseconds(Clock::now() - begin).count();
        ownNanoseconds += wall - fetchNanoseconds;
        waitNanoseconds += fetchNanoseconds;
        wallNanoseconds += wall;
        slowestSum += slowestNanoseconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["latency_ms"] = latencyMs;
    if (!parallel) {  // overlapping waits leave no own time to subtract
        state.counters["own_ms"] = ownNanoseconds / 1e6 / iterations;
        state.counters["wait_ms"] = waitNanoseconds / 1e6 / iterations;
        state.counters["own_per_wait"] =
            waitNanoseconds > 0 ? static_cast<double>(ownNanoseconds) / waitNanoseconds : 0.0;
    }
    state.counters["page_KiB"] = pageBytes / 1024.0 / iterations;
    state.counters["wall_ms"] = wallNanoseconds / 1e6 / iterations;
    state.counters["slowest_ms"] = slowestSum / 1e6 / iterations;
    state.counters["results"] = frontEnd.results().listedCount();
    const std::string failed = driver.state().failedSources;
    state.SetLabel(failed.empty() ? "all sources answered" : "failed: " + failed);
}

BENCHMARK_CAPTURE(wholeSearch, keyword_1080p / latency_0ms, "1080p", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wholeSearch, keyword_1080p / latency_100ms, "1080p", 100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(wholeSearch, keyword_1080p / latency_100ms / parallel, "1080p", 100, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(wholeSearch, keyword_series / latency_0ms, "动物世界", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
