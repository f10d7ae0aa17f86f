// A whole search (host list aside) against the local world with no added latency. Besides
// the wall time per search it reports our own time: the wall time minus the time spent
// inside the four fetches, that is building addresses, parsing, storing and reporting.

#include "net/charset.h"
#include "search/host_list.h"
#include "search/search_driver.h"
#include "world/world_launcher.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace btseeker;
using Clock = std::chrono::steady_clock;

world::WorldProcess *sharedWorld()
{
    static std::unique_ptr<world::WorldProcess> world = [] {
        auto started = world::WorldProcess::start();
        return started ? std::make_unique<world::WorldProcess>(std::move(*started)) : nullptr;
    }();
    return world.get();
}

void wholeSearch(benchmark::State &state, const char *keywordUtf8)
{
    world::WorldProcess *world = sharedWorld();
    if (!world) {
        state.SkipWithError("the local world did not start");
        return;
    }
    std::atomic<long long> fetchNanoseconds{0};
    std::atomic<long long> pageBytes{0};
    search::SearchDriverOptions options;
    options.sourceHosts = search::fetchSourceHosts(world->hostPort());
    options.fetch = [&, fetch = search::defaultFetchFunction()](const std::string &url,
                                                                const std::atomic<bool> *cancel) {
        const auto begin = Clock::now();
        std::string body = fetch(url, cancel);
        fetchNanoseconds += std::chrono::nanoseconds(Clock::now() - begin).count();
        pageBytes += static_cast<long long>(body.size());
        return body;
    };
    search::SearchDriver driver(std::move(options));
    const std::string keyword = charset::utf8ToGbk(keywordUtf8);

    long long ownNanoseconds = 0;
    long long fetchTotal = 0;
    for (auto _ : state) {
        fetchNanoseconds = 0;
        const auto begin = Clock::now();
        driver.startSearch(keyword);
        if (!driver.waitIdle(std::chrono::seconds(60))) {
            state.SkipWithError("the search did not end");
            return;
        }
        const long long wall = std::chrono::nanoseconds(Clock::now() - begin).count();
        ownNanoseconds += wall - fetchNanoseconds;
        fetchTotal += fetchNanoseconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["own_ms"] = ownNanoseconds / 1e6 / iterations;
    state.counters["fetch_ms"] = fetchTotal / 1e6 / iterations;
    state.counters["page_KiB"] = pageBytes / 1024.0 / iterations;
    state.counters["results"] = driver.results().listedCount();
    const std::string failed = driver.state().failedSources;
    state.SetLabel(failed.empty() ? "all sources answered" : "failed: " + failed);
}

BENCHMARK_CAPTURE(wholeSearch, keyword_1080p, "1080p")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wholeSearch, keyword_series, "动物世界")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
