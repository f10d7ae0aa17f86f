// Every source's scraper over one shared outcome record, then the page count, as a
// search does: the counts of sources 1 and 2 add up, so only this target can see
// their sum overflow. The input holds one page per source, separated by a 0xFF byte
// (missing pages are empty, that is failed fetches).

#include "fuzz_check.h"
#include "search/scrapers.h"
#include "search/source_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace btseeker::search;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    SourceOutcomes outcomes;
    int hits = 0;
    for (const SourceRow &source : kSources) {
        const std::size_t end = rest.find('\xff');
        const std::string_view page = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        parseSourcePage(source.number, page, outcomes, [&](SearchResult &&) { return ++hits > 0; });
    }
    FUZZ_CHECK(hits <= kSourceCount * kMaxHitsPerPage);
    FUZZ_CHECK(outcomes.failedSources.size() <= kSources.size()
               && outcomes.emptySources.size() <= kSources.size());
    // Each source's count saturates at 32 bits; their sum fits, and so does the figure.
    FUZZ_CHECK(outcomes.totalResults <= 2LL * 2147483647LL);
    FUZZ_CHECK(outcomes.totalResults >= 2LL * -2147483648LL);
    const ShownCount shown = shownCount(outcomes.totalResults, 55);
    FUZZ_CHECK(shown.totalResults
               == (outcomes.totalResults < 1 ? 5000 : outcomes.totalResults * 5));
    FUZZ_CHECK(shown.pageCount * 55 >= shown.totalResults
               && shown.pageCount * 55 < shown.totalResults + 55);
    return 0;
}
