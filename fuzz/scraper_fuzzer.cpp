// One source scraper over an arbitrary page. BTSEEKER_FUZZ_SOURCE is 'A'..'D'.

#include "fuzz_check.h"
#include "net/text.h"
#include "search/result_store.h"
#include "search/scrapers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace btseeker::search;

constexpr int kSource = BTSEEKER_FUZZ_SOURCE - 'A' + 1;

// Parses the page, stopping after stopAfter hits (-1: never); the number of hits.
int parse(std::string_view page, int stopAfter)
{
    SourceOutcomes outcomes;
    ResultStore store;
    int hits = 0;
    parseSourcePage(kSource, page, outcomes, [&](SearchResult &&result) {
        FUZZ_CHECK(result.source == kSource);
        FUZZ_CHECK(result.iconKind == 0 || result.iconKind == 1 || result.iconKind == 3);
        FUZZ_CHECK(result.iconKind == iconKindOf(result.title));
        // Source A cuts its link from the page (later links are found in any letter
        // case) and has none without a "&" after it.
        FUZZ_CHECK(btseeker::text::toLower(result.link).starts_with("magnet:?xt=urn:btih:") ||
                   (kSource == 1 && result.link.empty()));
        FUZZ_CHECK(!result.details.empty());
        store.addResult(std::move(result));
        ++hits;
        return hits != stopAfter;
    });
    FUZZ_CHECK(hits <= kMaxHitsPerPage);
    FUZZ_CHECK(store.listedCount() == hits);
    FUZZ_CHECK(outcomes.failedSources.size() <= 1 && outcomes.emptySources.size() <= 1);
    FUZZ_CHECK(outcomes.statusSuffix == outcomes.emptySources);
    if (hits > 0) {
        FUZZ_CHECK(outcomes.failedSources.empty() && outcomes.emptySources.empty());
        FUZZ_CHECK(!store.detailsOf(hits - 1).empty());
    }
    return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    // A cancelled page must end after its first hit.
    if (parse(page, -1) > 0) {
        FUZZ_CHECK(parse(page, 1) == 1);
    }
    return 0;
}
