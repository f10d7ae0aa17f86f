// The four fetches started together: the same reports as one after the other, all four
// under way at once, and all four stopped by a newer request. Also what each source's
// report says.

#include "fake_sources.h"

#include "net/charset.h"
#include "search/search_driver.h"
#include "search/source_tip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace btseeker::search {
namespace {

using namespace std::chrono_literals;
using testing::FakeWeb;
using testing::RecordedEvents;
using testing::RecordingFrontEnd;
using testing::fakeHosts;
using testing::pageA;
using testing::pageB;
using testing::pageC;
using testing::pageD;

// Fetches that wait until all four are under way (or the request is cancelled), then
// answer in reverse source order, so that a sequential run could never get past the
// first one and parsing must wait for source 1's page.
class BarrierWeb {
public:
    explicit BarrierWeb(std::array<std::string, 4> pages) : m_web(std::move(pages)) {}

    FetchFunction fetch()
    {
        return [this, serve = m_web.fetch()](const std::string &url,
                                             const std::atomic<bool> *cancel,
                                             net::FetchReport *report) {
            const int source = testing::sourceOfUrl(url);
            std::unique_lock lock(m_mutex);
            ++m_started;
            m_changed.notify_all();
            const auto stopped = [&] { return cancel && cancel->load(); };
            // Four under way, then the later sources first: source 4, 3, 2, 1.
            while (!stopped() && (m_started < 4 || m_answered != 4 - source))
                m_changed.wait_for(lock, 5ms);
            if (stopped()) {
                ++m_cancelled;
                m_changed.notify_all();
                return std::string();
            }
            ++m_answered;
            m_changed.notify_all();
            if (report)
                report->httpStatus = 200 + source;
            return serve(url, cancel, report);
        };
    }
    bool waitStarted(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_started >= count; });
    }
    int cancelled()
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }
    void holdAll()
    {
        std::lock_guard lock(m_mutex);
        m_answered = -100;  // nobody's turn comes
    }

private:
    FakeWeb m_web;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    int m_answered = 0;
    int m_cancelled = 0;
};

struct SearchRun {
    RecordedEvents events;
    SearchState state;
    std::vector<SearchResult> results;
};

SearchRun searchWith(FetchFunction fetch, bool parallel, const std::string &keyword = "k")
{
    RecordingFrontEnd frontEnd;
    SearchDriverOptions options;
    options.sourceHosts = fakeHosts();
    options.titlePrefix = "PREFIX";
    options.fetch = std::move(fetch);
    options.frontEnd = &frontEnd;
    options.parallelSources = parallel;
    SearchDriver driver(std::move(options));
    driver.startSearch(keyword);
    EXPECT_TRUE(driver.waitIdle(10s));
    return {frontEnd.events(), driver.state(), frontEnd.results().snapshot()};
}

const std::array<std::string, 4> kPages = {pageA(7, 3), pageB(4, 2), pageC(2), pageD(0)};

TEST(ParallelSourcesTest, ReportsExactlyWhatTheSequentialRunReports)
{
    FakeWeb sequentialWeb(kPages);
    BarrierWeb parallelWeb(kPages);
    const SearchRun sequential = searchWith(sequentialWeb.fetch(), false);
    const SearchRun parallel = searchWith(parallelWeb.fetch(), true);

    EXPECT_EQ(parallel.events.captions, sequential.events.captions);
    EXPECT_EQ(parallel.events.titleLabels, sequential.events.titleLabels);
    EXPECT_EQ(parallel.events.addedTitles, sequential.events.addedTitles);
    EXPECT_EQ(parallel.events.finished, 1);
    EXPECT_EQ(parallel.state.titleLabel, sequential.state.titleLabel);
    EXPECT_EQ(parallel.state.sourcePages, sequential.state.sourcePages);
    ASSERT_EQ(parallel.results.size(), 7u);
    for (std::size_t i = 0; i < parallel.results.size(); ++i)
        EXPECT_EQ(parallel.results[i].details, sequential.results[i].details);
    for (const SourceReport &report : parallel.state.sources)
        EXPECT_EQ(report.httpStatus, 200 + report.source);
}

TEST(ParallelSourcesTest, NewRequestStopsAllFour)
{
    BarrierWeb web(kPages);
    web.holdAll();
    RecordingFrontEnd frontEnd;
    SearchDriverOptions options;
    options.sourceHosts = fakeHosts();
    options.fetch = web.fetch();
    options.frontEnd = &frontEnd;
    options.parallelSources = true;
    SearchDriver driver(std::move(options));
    driver.startSearch("old");
    ASSERT_TRUE(web.waitStarted(4));
    driver.startSearch("new");  // its fetches are held too, until the destructor stops them
    ASSERT_TRUE(web.waitStarted(8));
    EXPECT_EQ(web.cancelled(), 4);
    EXPECT_TRUE(frontEnd.events().addedTitles.empty());
}

TEST(SourceReportTest, OutcomeHostHitsAndBytesOfEachSource)
{
    // Source 4 has no host; source 3's page lacks its marker.
    FakeWeb web({pageA(7, 3), pageB(0, 0), "<html></html>", pageD(1)});
    RecordingFrontEnd frontEnd;
    SearchDriverOptions options;
    options.sourceHosts = {"a.test", "b.test", "c.test"};
    options.fetch = web.fetch();
    options.frontEnd = &frontEnd;
    SearchDriver driver(std::move(options));
    driver.startSearch("k");
    ASSERT_TRUE(driver.waitIdle(10s));
    const SearchState state = driver.state();
    const struct {
        SourceOutcome outcome;
        const char *host;
        int hits;
        long long bytes;
    } expected[] = {
        {SourceOutcome::Delivered, "a.test", 3, (long long)pageA(7, 3).size()},
        {SourceOutcome::Empty, "b.test", 0, (long long)pageB(0, 0).size()},
        {SourceOutcome::Failed, "c.test", 0, 13},
        {SourceOutcome::NotAsked, "", 0, 0},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const SourceReport &report = state.sources[i];
        EXPECT_EQ(report.source, i + 1);
        EXPECT_EQ(report.outcome, expected[i].outcome);
        EXPECT_EQ(report.host, expected[i].host);
        EXPECT_EQ(report.hits, expected[i].hits);
        EXPECT_EQ(report.bytes, expected[i].bytes);
    }
    EXPECT_EQ(charset::gbkToUtf8(sourceLine(state.sources[3])), "来源 4: not asked");
    EXPECT_EQ(state.failedSources, "34");

    // The self-test keyword asks no source.
    driver.startSearch(charset::utf8ToGbk("岚星科技.软件测试"));
    ASSERT_TRUE(driver.waitIdle(10s));
    for (const SourceReport &report : driver.state().sources)
        EXPECT_EQ(report.outcome, SourceOutcome::NotAsked);
}

TEST(SourceReportTest, TipLineIsOneChineseLineWithHostAndReasonCut)
{
    SourceReport report;
    report.source = 2;
    report.outcome = SourceOutcome::Failed;
    report.host = "h\nsource: 9 fake.example: delivered";
    report.reason = charset::utf8ToGbk("超时\r\x1b[2J") + std::string(1 << 20, 'r');
    const std::string tip = charset::gbkToUtf8(sourceTipLine(report));
    EXPECT_EQ(tip.find_first_of("\r\n\x1b"), std::string::npos) << tip;
    EXPECT_TRUE(tip.starts_with("来源 2 h source: 9 fake.example: delivered：失败，0 字节，0 个结果，0 毫秒"))
        << tip;
    // Words the tip does not know are shown as they came, in brackets.
    EXPECT_TRUE(tip.ends_with("，网络错误（超时  [2J" + std::string(120 - 9, 'r') + "…）")) << tip;
    // A cut never splits a character: "r" and 29 of the 30 pairs fit, then one half.
    std::string pairs;
    for (int i = 0; i < 30; ++i)
        pairs += "超时";
    report.reason = charset::utf8ToGbk("r" + pairs);
    const std::string cut = charset::gbkToUtf8(sourceTipLine(report));
    EXPECT_TRUE(cut.ends_with("（r" + pairs.substr(0, pairs.size() - 6) + "超…）")) << cut;

    report = {};
    report.source = 1;
    report.outcome = SourceOutcome::Delivered;
    report.host = "a.test";
    report.httpStatus = 200;
    report.bytes = 5120;
    report.hits = 30;
    report.milliseconds = 12;
    EXPECT_EQ(charset::gbkToUtf8(sourceTipLine(report)),
              "来源 1 a.test：有结果，HTTP 200，5120 字节，30 个结果，12 毫秒");
    report.reason = "time-out after 3 s";
    report.outcome = SourceOutcome::Empty;
    EXPECT_TRUE(charset::gbkToUtf8(sourceTipLine(report)).ends_with("无结果，HTTP 200，5120 字节，30 个结果，12 毫秒，3 秒后超时"));
    SourceReport notAsked;
    notAsked.source = 3;
    EXPECT_EQ(charset::gbkToUtf8(sourceTipLine(notAsked)), "来源 3：未查询");
}

TEST(SourceReportTest, ReasonsWithNumbersKeepTheirNumbersInChinese)
{
    const std::pair<const char *, const char *> cases[] = {
        {"host not found", "找不到主机"},
        {"TLS error: the certificate was refused (24)", "TLS 错误：证书被拒绝（24）"},
        {"time-out after 12 s", "12 秒后超时"},
        {"server answered 503", "服务器应答 503"},
        {"cut short after 4096 bytes", "收到 4096 字节后断开"},
    };
    for (const auto &[reason, text] : cases)
        EXPECT_EQ(reasonText(reason), text) << reason;
    for (const char *unknown : {"Timeout was reached", "time-out after s", "server answered 5x",
                                "refused!", ""})
        EXPECT_EQ(reasonText(unknown), std::nullopt) << unknown;
}

}  // namespace
}  // namespace btseeker::search
