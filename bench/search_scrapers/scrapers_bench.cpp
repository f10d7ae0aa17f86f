// Each scraper over a 51-hit result page of about 200 KiB, with the site's
// noise between the hits, in MB/s. Beside it, one plain pass over the same bytes:
// text::findInPage of a tag-like text that is not on the page, the primitive every
// scraper is built on. "passes" is the scraper's time over that one pass's time.

#include "net/text.h"
#include "sample_pages.h"
#include "search/scrapers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace btseeker::search;

constexpr std::size_t kPageBytes = 200 * 1024;

std::string makePage(int source)
{
    samples::SamplePage sample{samples::numberedHits(kMaxHitsPerPage)};
    const std::size_t bare = samples::samplePage(source, sample).size();
    sample.noiseBytes = bare < kPageBytes ? (kPageBytes - bare) / kMaxHitsPerPage : 0;
    return samples::samplePage(source, sample);
}

int scrape(int source, const std::string &page)
{
    SourceOutcomes outcomes;
    int hits = 0;
    parseSourcePage(source, page, outcomes, [&](SearchResult &&result) {
        benchmark::DoNotOptimize(result);
        ++hits;
        return true;
    });
    return hits;
}

int plainPass(const std::string &page)
{
    return btseeker::text::findInPage(page, "</never-on-the-page>");
}

void parsePage(benchmark::State &state)
{
    const int source = static_cast<int>(state.range(0));
    const std::string page = makePage(source);
    int hits = 0;
    for (auto _ : state)
        hits = scrape(source, page);
    if (hits != kMaxHitsPerPage)
        state.SkipWithError("the page did not give 51 hits");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(page.size()));
    state.counters["pageBytes"] = static_cast<double>(page.size());
}

// Both in one loop, so that they share the machine's state of the moment.
void parseOverPlainPass(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    const int source = static_cast<int>(state.range(0));
    const std::string page = makePage(source);
    Clock::duration plain{};
    Clock::duration scraped{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(plainPass(page));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(scrape(source, page));
        scraped += Clock::now() - middle;
        plain += middle - start;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["MBps"] = page.size() * iterations / Seconds(scraped).count() / 1e6;
    state.counters["plainMBps"] = page.size() * iterations / Seconds(plain).count() / 1e6;
    state.counters["passes"] = Seconds(scraped).count() / Seconds(plain).count();
}

}  // namespace

BENCHMARK(parsePage)->ArgName("source")->DenseRange(1, 4);
BENCHMARK(parseOverPlainPass)->ArgName("source")->DenseRange(1, 4);
