// find over a 256 KiB page whose marker sits at the very end, with and without
// ignoring the case of ASCII letters.
#include "net/text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string makePage()
{
    std::string page;
    const std::string row =
        "<li><a href=\"/detail/0123456789abcdef\">\xE4\xB8\xAD\xE6\x96\x87 Title</a></li>\n";
    while (page.size() < 256 * 1024)
        page += row;
    page += "magnet:?xt=urn:btih:END";
    return page;
}

void findCaseSensitive(benchmark::State &state)
{
    const std::string page = makePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(btseeker::text::findInPage(page, "magnet:?xt=urn:btih:"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
}

void findIgnoringCase(benchmark::State &state)
{
    const std::string page = makePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(btseeker::text::findInPage(page, "MAGNET:?XT=URN:BTIH:", 1, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
}

void findGbkStepping(benchmark::State &state)
{
    const std::string page = makePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(btseeker::text::find(page, "magnet:?xt=urn:btih:"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
}

}  // namespace

BENCHMARK(findCaseSensitive);
BENCHMARK(findIgnoringCase);
BENCHMARK(findGbkStepping);
