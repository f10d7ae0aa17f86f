// Each scraper over a 51-hit result page of about 200 KiB, with the site's
// noise between the hits.

#include "sample_pages.h"
#include "search/scrapers.h"

#include <benchmark/benchmark.h>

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

void parsePage(benchmark::State &state)
{
    const int source = static_cast<int>(state.range(0));
    const std::string page = makePage(source);
    int hits = 0;
    for (auto _ : state) {
        SourceOutcomes outcomes;
        hits = 0;
        parseSourcePage(source, page, outcomes, [&](SearchResult &&result) {
            benchmark::DoNotOptimize(result);
            ++hits;
            return true;
        });
    }
    if (hits != kMaxHitsPerPage)
        state.SkipWithError("the page did not give 51 hits");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(page.size()));
    state.counters["pageBytes"] = static_cast<double>(page.size());
}

}  // namespace

BENCHMARK(parsePage)->ArgName("source")->DenseRange(1, 4);
