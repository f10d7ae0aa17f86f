// One source scraper over an arbitrary page. BTSEEKER_FUZZ_SOURCE is 'A'..'D'.

#include "fuzz_check.h"
#include "net/page_scan.h"
#include "net/text.h"
#include "search/result_store.h"
#include "search/scrapers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace btseeker::search;

constexpr int kSource = BTSEEKER_FUZZ_SOURCE - 'A' + 1;

// Bounds that hold for any page: what comes out is a small multiple of what went in
// (each cut piece is bounded and all draw on a budget of twice the page), and the
// delimiter searches look at each byte a fixed number of times, never once per hit.
constexpr std::size_t kOutputPerByte = 8;
constexpr std::size_t kOutputSlack = 1024 * 1024;
constexpr std::uint64_t kExaminedPerByte = 48;
constexpr std::uint64_t kExaminedSlack = 64 * 1024;

// Parses the page, stopping after stopAfter hits (-1: never); the number of hits.
int parse(std::string_view page, int stopAfter)
{
    SourceOutcomes outcomes;
    ResultStore store;
    int hits = 0;
    std::size_t output = 0;
    const std::uint64_t examinedBefore = btseeker::text::PageScan::threadBytesExamined();
    parseSourcePage(kSource, page, outcomes, [&](SearchResult &&result) {
        output += result.title.size() + result.link.size() + result.details.size();
        FUZZ_CHECK(result.source == kSource);
        FUZZ_CHECK(result.iconKind == 0 || result.iconKind == 1 || result.iconKind == 3);
        FUZZ_CHECK(result.iconKind == iconKindOf(result.title));
        // Source A cuts its link from the page (later links are found in any letter
        // case) and has none without a "&" after it.
        FUZZ_CHECK(btseeker::text::toLower(result.link).starts_with("magnet:?xt=urn:btih:")
                   || (kSource == 1 && result.link.empty()));
        FUZZ_CHECK(!result.details.empty());
        store.addResult(std::move(result));
        ++hits;
        return hits != stopAfter;
    });
    FUZZ_CHECK(hits <= kMaxHitsPerPage);
    FUZZ_CHECK(output <= kOutputPerByte * page.size() + kOutputSlack);
    const std::uint64_t examined = btseeker::text::PageScan::threadBytesExamined() - examinedBefore;
    FUZZ_CHECK(examined <= kExaminedPerByte * page.size() + kExaminedSlack);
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
