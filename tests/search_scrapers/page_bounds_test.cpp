// What every scraper does with pages that are missing things: outcome digits,
// the hit limit, cancellation and truncated or malformed pages.

#include "net/page_scan.h"
#include "parse_helpers.h"
#include "sample_pages.h"

#include <gtest/gtest.h>

namespace btseeker::search::samples {
namespace {

constexpr std::string_view kMagnet = "magnet:?xt=urn:btih:";

TEST(PageOutcomes, DigitsAndCounts)
{
    const SamplePage noHits{{}, "12"};
    const SamplePage wordCount{numberedHits(1), "许多"};
    struct Case {
        const char *name;
        int source;
        std::string page;
        std::string failed, empty;
        int total;  // starting from 7
        std::size_t results;
    } cases[] = {
        {"A empty body", 1, "", "1", "", 7, 0},
        {"A no marker", 1, "<html><body>磁力 搜索</body></html>", "1", "", 7, 0},
        {"A marker, no hits", 1, sourceAPage(noHits), "", "1", 12, 0},
        {"A count not a number", 1, sourceAPage(wordCount), "", "", 0, 1},
        {"B empty body", 2, "", "2", "", 7, 0},
        {"B no marker", 2, sourceCPage({numberedHits(2)}), "2", "", 7, 0},
        {"B marker, no hits", 2, sourceBPage(noHits), "", "2", 19, 0},
        {"C empty body", 3, "", "3", "3", 7, 0},
        {"C no anchor", 3, sourceDPage({numberedHits(2)}), "3", "3", 7, 0},
        {"D empty body", 4, "", "4", "4", 7, 0},
        {"D no anchor", 4, sourceCPage({numberedHits(2)}), "4", "4", 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SourceOutcomes start;
        start.totalResults = 7;
        const Parsed parsed = parse(c.source, c.page, start);
        EXPECT_EQ(parsed.outcomes.failedSources, c.failed);
        EXPECT_EQ(parsed.outcomes.emptySources, c.empty);
        EXPECT_EQ(parsed.outcomes.statusSuffix, c.empty);
        EXPECT_EQ(parsed.outcomes.totalResults, c.total);
        EXPECT_EQ(parsed.results.size(), c.results);
    }
}

TEST(PageOutcomes, DigitsAreAppended)
{
    SourceOutcomes outcomes;
    outcomes.failedSources = "1";
    outcomes.emptySources = "2";
    outcomes.statusSuffix = "2";
    const Parsed parsed = parse(3, "", outcomes);
    EXPECT_EQ(parsed.outcomes.failedSources, "13");
    EXPECT_EQ(parsed.outcomes.emptySources, "23");
    EXPECT_EQ(parsed.outcomes.statusSuffix, "23");
}

TEST(PageLimits, SixtyHitsGiveFiftyOne)
{
    for (int source = 1; source <= 4; ++source) {
        SCOPED_TRACE(source);
        const Parsed parsed = parse(source, samplePage(source, {numberedHits(60)}));
        ASSERT_EQ(parsed.results.size(), 51u);
        for (int i = 0; i < 51; ++i)
            EXPECT_EQ(parsed.results[i].link, std::string(kMagnet) + numberedHash(i));
        EXPECT_EQ(parsed.results[50].source, source);
    }
}

TEST(PageLimits, FalseFromTheCallbackStopsThePage)
{
    for (int source = 1; source <= 4; ++source) {
        SCOPED_TRACE(source);
        SourceOutcomes outcomes;
        int calls = 0;
        parseSourcePage(source, samplePage(source, {numberedHits(5)}), outcomes,
                        [&](SearchResult &&) { return ++calls < 2; });
        EXPECT_EQ(calls, 2);
    }
}

// Every hit handed over is whole: a magnet link (source A's is empty when its
// "&" is missing) and a details text ending in the source line, however the page was cut.
void expectWholeResults(const Parsed &parsed, int source, std::size_t maximum)
{
    const std::string sourceLine = "\r\n\r\n文件分类：" + std::to_string(source);
    ASSERT_LE(parsed.results.size(), maximum);
    for (const SearchResult &result : parsed.results) {
        if (!(source == 1 && result.link.empty())) {
            EXPECT_EQ(result.link.substr(0, kMagnet.size()), kMagnet);
        }
        const std::string details = utf8(result.details);
        ASSERT_GE(details.size(), sourceLine.size());
        EXPECT_EQ(details.substr(details.size() - sourceLine.size()), sourceLine);
        EXPECT_EQ(result.source, source);
    }
}

TEST(PageBounds, TruncatedPagesParseWithinTheirBytes)
{
    std::vector<SampleHit> hits = numberedHits(3);
    hits[1].script = "<script>document.write('x')</script>";
    hits[1].title = "影片 <b class=\"highlight\">1</b> 2016.mkv";
    for (int source = 1; source <= 4; ++source) {
        SCOPED_TRACE(source);
        const std::string whole = samplePage(source, {hits});
        const std::size_t full = parse(source, whole).results.size();
        ASSERT_EQ(full, 3u);
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            // An exact-size copy, so a read past the cut is a read past the buffer.
            const std::string cutPage = whole.substr(0, length);
            const Parsed parsed = parse(source, cutPage);
            if (::testing::Test::HasFailure())
                return;
            expectWholeResults(parsed, source, full);
        }
    }
}

// Every hit of this source A page cuts the same long title, so the pieces' budget runs
// out with 18 bytes left when the twelfth link is cut: "magnet:?xt=urn:bti".
std::string pageWhoseBudgetEndsInALink()
{
    constexpr std::size_t titleBytes = 8000, linkBytes = 60, hitsInBudget = 11, left = 18;
    const std::string unit = std::string(kMagnet) + std::string(40, 'A') + "&";
    std::string body = "title=\"" + std::string(titleBytes, 'T') + "\"";
    for (std::size_t i = 0; i < 2 * (hitsInBudget + 2); ++i)
        body += unit;
    const std::size_t budget = hitsInBudget * (linkBytes + titleBytes) + left;
    const std::size_t size = (budget - text::kPieceBudgetSlack) / text::kPieceBudgetFactor;
    const std::string head = "磁力搜索";
    return head + std::string(size - head.size() - body.size(), ' ') + body;
}

TEST(PageBounds, AHitCutShortByTheBudgetIsLeftOut)
{
    const Parsed parsed = parse(1, pageWhoseBudgetEndsInALink());
    EXPECT_EQ(parsed.results.size(), 11u);
    for (const SearchResult &result : parsed.results)
        EXPECT_EQ(result.link, std::string(kMagnet) + std::string(40, 'A'));
}

TEST(PageBounds, NulEndsThePage)
{
    const std::string nul(1, '\0');
    for (int source = 1; source <= 4; ++source) {
        SCOPED_TRACE(source);
        const std::string twoHits = samplePage(source, {numberedHits(2)});
        const std::string more = samplePage(source, {numberedHits(3)});
        const Parsed alone = parse(source, twoHits);
        const Parsed parsed = parse(source, twoHits + nul + more);
        ASSERT_EQ(parsed.results.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(parsed.results[i].details, alone.results[i].details);

        const Parsed cutAtStart = parse(source, nul + more);
        EXPECT_TRUE(cutAtStart.results.empty());
        EXPECT_EQ(cutAtStart.outcomes.failedSources, std::to_string(source));
    }
}

TEST(PageBounds, MissingDelimitersGiveEmptyPieces)
{
    const std::string magnet(kMagnet);
    struct Case {
        const char *name;
        int source;
        std::string page;
        std::string link;
    } cases[] = {
        {"A link without \"&\" or title", 1, "磁力搜索 magnet:?xt=urn:btih:ABC", ""},
        {"B address without \".html\"", 2, "磁力链接 <a href=\"/wiki/ABC\">", magnet},
        {"C anchor without heading", 3, "<p>创建日期：<b>2016</b></p>", magnet},
        {"C heading without end", 3, "<a href=\"/ABC.html\">影片 创建日期：<b>2016</b>",
         magnet + "ABC"},
        {"D anchor without link", 4, "<p>收录时间：<b>2016</b></p>", magnet},
        {"D link without closing tag", 4, "<a href=\"/detail/ABC\">影片 收录时间：<b>2016",
         magnet + "ABC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.source, c.page);
        ASSERT_EQ(parsed.results.size(), 1u);
        EXPECT_EQ(parsed.results[0].link, c.link);
        EXPECT_EQ(utf8(parsed.results[0].title), kPlaceholder);
    }
}

TEST(PageBounds, RepeatedMarkersStopAtTheLimit)
{
    struct Case {
        int source;
        std::string head, unit;
    } cases[] = {
        {1, "磁力搜索", "magnet:?xt=urn:btih:"},
        {1, "磁力搜索", "magnet:?xt=urn:btih:&title=\"\"创建时间：b/b"},
        {2, "磁力链接", "/wiki/"},
        {2, "磁力链接", "/wiki/.html%)创建时间：>/"},
        {3, "", "创建日期："},
        {3, "", "href=/.html></a></h3>创建日期：><"},
        {4, "", "收录时间："},
        {4, "", "/detail/\"></script></a收录时间：><"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        std::string page = c.head;
        for (int i = 0; i < 2000; ++i)
            page += c.unit;
        const Parsed parsed = parse(c.source, page);
        expectWholeResults(parsed, c.source, 51);
        EXPECT_GT(parsed.results.size(), 0u);
    }
}

}  // namespace
}  // namespace btseeker::search::samples
