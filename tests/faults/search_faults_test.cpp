// Each source, and the maker's host list, failing in each way while the others answer: the
// search ends within the fetch time-outs with the failed source's digit, the finished
// status and the other sources' hits; spoilt text still gives its hits; no page outgrows
// the body cap.

#include "fault_world.h"
#include "search_run.h"

#include "net/charset.h"
#include "search/host_list.h"
#include "search/keyword.h"
#include "search/scrapers.h"
#include "search/search_driver.h"

#include <gtest/gtest.h>

#include <tuple>

namespace faults {
namespace {

using namespace btseeker;
using Clock = std::chrono::steady_clock;

// Six hits on each site, one page; sources 1 and 2 each report a count of 6.
const std::string kKeyword = "2016";

void expectPagesWithinTheCap(const search::SearchState &state)
{
    for (const std::string &page : state.sourcePages)
        EXPECT_LE(static_cast<long long>(page.size()), kBodyCap);
    EXPECT_LT(peakResidentKiB(), kPeakResidentKiB);
}

std::string gbk(const char *utf8) { return charset::utf8ToGbk(utf8); }

// Reset and endless send the first half of the answer, then end it badly; the half that
// arrived is kept.
bool cutShort(const std::string &mode) { return mode == "reset" || mode == "endless"; }

std::string firstHalf(const std::string &body) { return body.substr(0, body.size() / 2); }

// What the scraper makes of the first half of a source's page.
struct HalfPage {
    search::SourceOutcomes outcomes;
    std::vector<std::string> hashes;
};

HalfPage parseHalfPage(const world::WorldProcess &world, int source)
{
    const std::string url = search::sourceUrl(
        source, world.hostPort(), search::encodeKeyword(gbk(kKeyword.c_str())), "1");
    const auto page = world.get(url.substr(url.find('/', 7)));
    HalfPage half;
    if (!page)
        return half;
    search::parseSourcePage(source, firstHalf(*page), half.outcomes,
                            [&](search::SearchResult &&result) {
                                half.hashes.push_back(infoHashOf(result.link));
                                return true;
                            });
    return half;
}

class SourceFault : public ::testing::TestWithParam<std::tuple<int, std::string>> {};

TEST_P(SourceFault, SearchEndsInTimeWithTheOtherSourcesIntact)
{
    const auto &[source, mode] = GetParam();
    auto world = startWorld();
    ASSERT_TRUE(world) << "btseeker-world did not start";
    useShortLimits();
    std::vector<std::string> hosts = search::fetchSourceHosts(world->hostPort());
    ASSERT_EQ(hosts.size(), 4u);
    const HalfPage half = parseHalfPage(*world, source);
    ASSERT_TRUE(applyFault(*world, std::to_string(source), mode));
    if (mode == "closed")
        hosts[source - 1] = closedHostPort();

    const auto start = Clock::now();
    const SearchRun run = runSearch(hosts, kKeyword);
    const long long elapsed = millisecondsSince(start);
    RecordProperty("milliseconds", std::to_string(elapsed));
    EXPECT_LT(elapsed, timeBound(mode).count());

    const bool spoilt = mode == "badutf8";
    if (cutShort(mode)) {
        // The hits in the half that arrived are listed, as a fetch of only that half would.
        EXPECT_EQ(run.state.failedSources, half.outcomes.failedSources);
        EXPECT_EQ(run.state.emptySources, half.outcomes.emptySources);
        EXPECT_EQ(hashesFrom(run.results, source), half.hashes);
        EXPECT_FALSE(half.hashes.empty());
    } else {
        const std::string digit = spoilt ? "" : std::to_string(source);
        EXPECT_EQ(run.state.failedSources, digit);
        // Sources 3 and 4 have no page marker apart from their hits: a missing page also
        // counts as empty there, and its digit ends the status line.
        const std::string empty = source >= 3 ? digit : "";
        EXPECT_EQ(run.state.emptySources, empty);
        // Sources 1 and 2 report the count; a source that failed reports none.
        const bool countLost = !spoilt && source <= 2;
        EXPECT_EQ(run.state.titleLabel, gbk(countLost ? "搜索完成，共1页，30个结果 - 第1页 "
                                                      : "搜索完成，共2页，60个结果 - 第1页 ") +
                                            empty);
    }
    EXPECT_TRUE(run.messages.empty());
    for (int s = 1; s <= 4; ++s) {
        SCOPED_TRACE("source " + std::to_string(s));
        if (s == source && cutShort(mode))
            continue;
        const auto expected = s == source && !spoilt ? std::vector<std::string>()
                                                     : pageHashes(*world, s, kKeyword, 1);
        EXPECT_EQ(hashesFrom(run.results, s), expected);
    }
    if (spoilt) {
        for (const auto &result : run.results) {
            if (result.source != source)
                continue;
            SCOPED_TRACE(charset::gbkToUtf8(result.title));
            ASSERT_TRUE(result.title.starts_with("???"));
            EXPECT_TRUE(charset::gbkToUtf8(result.title.substr(3)).starts_with(kUnspoiltTail));
            EXPECT_NE(result.details.find("???"), std::string::npos);
        }
    }
    expectShownAsStored(run.shown, run.results, run.misplaced);
    expectPagesWithinTheCap(run.state);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, std::string>> &info)
{
    return "source" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Matrix, SourceFault,
                         ::testing::Combine(::testing::Range(1, 5),
                                            ::testing::ValuesIn(kFaultModes)),
                         caseName);

class MakerFault : public ::testing::TestWithParam<std::string> {};

TEST_P(MakerFault, NoHostListMeansConnectionFailedInTime)
{
    const std::string &mode = GetParam();
    auto world = startWorld();
    ASSERT_TRUE(world) << "btseeker-world did not start";
    useShortLimits();
    const auto list = world->get("/soft/btseeker/yqdz.asp");
    ASSERT_TRUE(list);
    ASSERT_TRUE(applyFault(*world, "maker", mode));
    const std::string makerHost = mode == "closed" ? closedHostPort() : world->hostPort();

    const auto start = Clock::now();
    std::vector<std::string> hosts = search::fetchSourceHosts(makerHost);
    const SearchRun run = runSearch(hosts, kKeyword);
    const long long elapsed = millisecondsSince(start);
    RecordProperty("milliseconds", std::to_string(elapsed));
    EXPECT_LT(elapsed, timeBound(mode).count());

    if (mode == "badutf8") {
        // The host list holds no text that could be spoilt.
        EXPECT_EQ(hosts.size(), 4u);
        EXPECT_EQ(run.state.failedSources, "");
        EXPECT_EQ(hashesFrom(run.results, 3), pageHashes(*world, 3, kKeyword, 1));
        return;
    }
    if (cutShort(mode)) {
        // The hosts named whole in the half that arrived.
        EXPECT_EQ(hosts, search::parseHostList(firstHalf(*list)));
        return;
    }
    EXPECT_TRUE(hosts.empty());
    EXPECT_EQ(run.state.failedSources, "1234");
    EXPECT_EQ(run.state.currentPage, "0");
    EXPECT_EQ(run.state.titleLabel, gbk("连接服务器失败"));
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].caption, gbk("网络错误"));
    EXPECT_EQ(run.messages[0].icon, search::MessageIcon::Error);
    EXPECT_TRUE(run.results.empty());
    EXPECT_TRUE(run.shown.empty());
    expectPagesWithinTheCap(run.state);
}

INSTANTIATE_TEST_SUITE_P(Matrix, MakerFault, ::testing::ValuesIn(kFaultModes),
                         [](const auto &info) { return "maker_" + info.param; });

}  // namespace
}  // namespace faults
