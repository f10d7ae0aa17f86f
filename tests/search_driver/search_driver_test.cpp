#include "fake_sources.h"

#include "net/charset.h"
#include "search/keyword.h"
#include "search/search_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>

namespace btseeker::search {
namespace {

using namespace std::chrono_literals;
using testing::FakeWeb;
using testing::RecordingFrontEnd;
using testing::fakeHosts;
using testing::pageA;
using testing::pageB;
using testing::pageC;
using testing::pageD;
using testing::utf8;

// A driver over a fake web, reporting to a recording front end.
struct DriverFixture {
    explicit DriverFixture(std::array<std::string, 4> pages,
                           std::vector<std::string> hosts = fakeHosts())
        : web(std::move(pages))
    {
        SearchDriverOptions options;
        options.sourceHosts = std::move(hosts);
        options.titlePrefix = "PREFIX";
        options.fetch = web.fetch();
        options.frontEnd = &frontEnd;
        driver = std::make_unique<SearchDriver>(std::move(options));
    }

    SearchState search(const std::string &keywordUtf8)
    {
        driver->startSearch(charset::utf8ToGbk(keywordUtf8));
        return settle();
    }

    SearchState settle()
    {
        EXPECT_TRUE(driver->waitIdle(10s));
        return driver->state();
    }

    FakeWeb web;
    RecordingFrontEnd frontEnd;
    std::unique_ptr<SearchDriver> driver;  // last member: destroyed first
};

TEST(KeywordTest, EveryByteIsPercentEncoded)
{
    struct Case {
        const char *keywordUtf8;
        const char *encoded;
    } cases[] = {
        {"abc", "%61%62%63"},
        {" ", "%20"},
        {"中", "%E4%B8%AD"},
        {"", ""},
        {"A1 ", "%41%31%20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keywordUtf8);
        EXPECT_EQ(encodeKeyword(charset::utf8ToGbk(c.keywordUtf8)), c.encoded);
    }
}

TEST(KeywordTest, SelfTestKeywordInStoredAndTypedForm)
{
    const std::string stored =
        "%E5%B2%9A%E6%98%9F%E7%A7%91%E6%8A%80.%E8%BD%AF%E4%BB%B6%E6%B5%8B%E8%AF%95";
    EXPECT_EQ(selfTestKeyword(), stored);
    EXPECT_TRUE(isSelfTestKeyword(stored));
    EXPECT_TRUE(isSelfTestKeyword(encodeKeyword(charset::utf8ToGbk("岚星科技.软件测试"))));
    EXPECT_FALSE(isSelfTestKeyword(encodeKeyword(charset::utf8ToGbk("岚星科技软件测试"))));
    EXPECT_FALSE(isSelfTestKeyword(""));
}

TEST(SourceUrlTest, FourAddressesWithKeywordAndPage)
{
    DriverFixture fixture({pageA(10, 1), pageB(10, 1), pageC(1), pageD(1)});
    fixture.driver->searchPage("ab", 3);
    const SearchState state = fixture.settle();
    const std::vector<std::string> expected{
        "http://a.test/cili/%61%62/default-3.html",
        "http://b.test/search/%61%62/3-1.html",
        "http://c.test/search/%61%62_ctime_3.html",
        "http://d.test/search/%61%62-first-asc-3",
    };
    EXPECT_EQ(fixture.web.fetched(), expected);
    EXPECT_EQ(std::vector<std::string>(state.sourceUrls.begin(), state.sourceUrls.end()),
              expected);
    EXPECT_EQ(state.searchKeyword, "%61%62");
    EXPECT_EQ(state.currentSource, 4);
}

// The outcome of one page over all four sources: digits, figures, texts, message.
TEST(SearchOutcomeTest, OutcomesPageCountAndStatus)
{
    struct Case {
        const char *name;
        std::array<std::string, 4> pages;
        const char *failed;
        const char *empty;
        const char *currentPage;
        int totalResults;
        int pageCount;
        int results;
        const char *titleLabel;  // UTF-8
        const char *messageCaption;
    } cases[] = {
        {"every source failed", {"", "", "", ""}, "1234", "34", "0", 0, 0, 0,
         "连接服务器失败", "网络错误"},
        {"every source without hits", {pageA(0, 0), pageB(0, 0), pageC(0), pageD(0)}, "34",
         "1234", "0", 0, 0, 0, "未搜索到结果", "搜索失败"},
        {"worked example", {pageA(231, 2), pageB(40, 1), pageC(0), pageD(0)}, "34", "34", "1",
         1355, 25, 3, "搜索完成，共25页，1355个结果 - 第1页 34", nullptr},
        {"hits only from sources 3 and 4", {pageA(0, 0), "", pageC(2), pageD(3)}, "2", "1",
         "1", 5000, 91, 5, "搜索完成，共91页，5000个结果 - 第1页 1", nullptr},
        {"count 0 reported, hits from 3 and 4", {pageA(0, 0), pageB(0, 0), pageC(1), pageD(1)},
         "", "12", "1", 5000, 91, 2, "搜索完成，共91页，5000个结果 - 第1页 12", nullptr},
        {"every source with hits", {pageA(11, 1), pageB(0, 1), pageC(1), pageD(1)}, "", "",
         "1", 55, 1, 4, "搜索完成，共1页，55个结果 - 第1页 ", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DriverFixture fixture(c.pages);
        const SearchState state = fixture.search("key");
        const testing::RecordedEvents events = fixture.frontEnd.events();
        EXPECT_EQ(state.failedSources, c.failed);
        EXPECT_EQ(state.emptySources, c.empty);
        EXPECT_EQ(state.statusSuffix, c.empty);
        EXPECT_EQ(state.currentPage, c.currentPage);
        EXPECT_EQ(state.totalResults, c.totalResults);
        EXPECT_EQ(state.pageCount, c.pageCount);
        EXPECT_EQ(fixture.frontEnd.results().listedCount(), c.results);
        EXPECT_EQ(int(events.addedTitles.size()), c.results);
        EXPECT_EQ(utf8(state.titleLabel), c.titleLabel);
        EXPECT_EQ(state.caption, "PREFIX --- " + state.titleLabel);
        ASSERT_FALSE(events.captions.empty());
        EXPECT_EQ(events.captions.back(), state.caption);
        EXPECT_EQ(events.finished, 1);

        const bool found = c.messageCaption == nullptr;
        const SearchLayout &layout = state.layout;
        EXPECT_EQ(layout.outcome, found                                ? SearchOutcome::WithResults
                                  : c.messageCaption == std::string("网络错误")
                                      ? SearchOutcome::ConnectionFailed
                                      : SearchOutcome::WithoutResults);
        EXPECT_EQ(layout.nextVisible, found);
        EXPECT_EQ(layout.selectorVisible, found);
        EXPECT_FALSE(layout.previousVisible);
        EXPECT_EQ(state.welcomeVisible, !found);
        EXPECT_EQ(int(layout.selectorItems.size()), c.pageCount);
        if (found) {
            EXPECT_TRUE(events.messages.empty());
            EXPECT_EQ(layout.selectorIndex, 0);
            EXPECT_EQ(utf8(layout.nextCaption), c.pageCount > 1 ? "下一页" : "强力搜");
        } else {
            ASSERT_EQ(events.messages.size(), 1u);
            EXPECT_EQ(utf8(events.messages[0].caption), c.messageCaption);
        }
    }
}

TEST(SearchOutcomeTest, MessageBoxTexts)
{
    DriverFixture failed({"", "", "", ""});
    failed.search("x");
    DriverFixture empty({pageA(0, 0), pageB(0, 0), pageC(0), pageD(0)});
    empty.search("x");
    const SearchMessage failedMessage = failed.frontEnd.events().messages.at(0);
    const SearchMessage emptyMessage = empty.frontEnd.events().messages.at(0);
    EXPECT_EQ(utf8(failedMessage.text), "连接服务器失败：请检查网络连接。如果您的网络正常，"
                                        "则有可能我们的服务器正在维护中，请稍后重试。");
    EXPECT_EQ(failedMessage.icon, MessageIcon::Error);
    EXPECT_EQ(utf8(emptyMessage.text), "未搜索到结果：请换个关键词重试。");
    EXPECT_EQ(emptyMessage.icon, MessageIcon::Information);
}

TEST(SearchProgressTest, StatusAfterEveryResultAndResultsInSourceOrder)
{
    DriverFixture fixture({pageA(5, 2), pageB(5, 1), pageC(1), pageD(1)});
    fixture.search("k");
    const testing::RecordedEvents events = fixture.frontEnd.events();
    std::vector<std::string> progress;
    for (const std::string &label : events.titleLabels) {
        if (utf8(label).find('%') != std::string::npos)
            progress.push_back(utf8(label));
    }
    const std::string searching = "正在搜索，请稍等......";
    EXPECT_EQ(progress, (std::vector<std::string>{searching + "1%", searching + "2%",
                                                  searching + "3%", searching + "4%",
                                                  searching + "5%"}));
    EXPECT_EQ(events.titleLabels.front(), charset::utf8ToGbk(searching));
    EXPECT_EQ(events.addedTitles,
              (std::vector<std::string>{"A 1.mkv", "A 2.mkv", "B 1.mkv", "C1.mkv", "D1.mkv"}));
    const std::vector<SearchResult> results = fixture.frontEnd.results().snapshot();
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[2].source, 2);
    EXPECT_EQ(results[4].link, "magnet:?xt=urn:btih:DHASH1");
}

TEST(SelfTestKeywordTest, QueriesNothingAndShowsTheEstimate)
{
    DriverFixture fixture({pageA(231, 1), pageB(40, 1), pageC(0), pageD(0)});
    fixture.search("key");  // leaves 1355 results and 25 pages
    fixture.frontEnd.reset();
    fixture.web.setPages({pageA(1, 1), pageB(1, 1), pageC(1), pageD(1)});

    const SearchState state = fixture.search("岚星科技.软件测试");
    const testing::RecordedEvents events = fixture.frontEnd.events();
    EXPECT_TRUE(fixture.web.fetched().empty());
    EXPECT_TRUE(isSelfTestKeyword(state.searchKeyword));
    ASSERT_FALSE(events.titleLabels.empty());
    // Announced with the previous search's figures.
    EXPECT_EQ(utf8(events.titleLabels.front()), "搜索完成，共1355个结果，25页 - 第1页");
    EXPECT_EQ(utf8(state.titleLabel), "搜索完成，共91页，5000个结果 - 第1页 ");
    EXPECT_EQ(fixture.frontEnd.results().listedCount(), 0);
    EXPECT_EQ(events.cleared, 1);
}

TEST(SourceHostsTest, MissingHostsCountAsFailedWithoutFetch)
{
    struct Case {
        std::vector<std::string> hosts;
        size_t fetches;
        const char *failed;
        const char *titleLabel;
    } cases[] = {
        {{"a.test", "b.test"}, 2, "34", "搜索完成，共3页，150个结果 - 第1页 34"},
        {{"a.test", "b.test", "c.test"}, 3, "4", "搜索完成，共3页，150个结果 - 第1页 4"},
        {{}, 0, "1234", "连接服务器失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hosts.size());
        DriverFixture fixture({pageA(20, 1), pageB(10, 1), pageC(1), pageD(1)}, c.hosts);
        const SearchState state = fixture.search("k");
        EXPECT_EQ(fixture.web.fetched().size(), c.fetches);
        EXPECT_EQ(state.failedSources, c.failed);
        EXPECT_EQ(utf8(state.titleLabel), c.titleLabel);
    }
}

TEST(PagingTest, NextPreviousJumpAndSelector)
{
    DriverFixture fixture({pageA(231, 1), pageB(40, 1), pageC(0), pageD(0)});
    SearchState state = fixture.search("k");
    ASSERT_EQ(state.pageCount, 25);
    EXPECT_EQ(state.layout.selectorItems.size(), 25u);
    EXPECT_EQ(state.layout.selectorItems.back(), "25");

    // Out-of-range picks (a cleared selector reports -1) do nothing.
    fixture.driver->jumpToPage(-1);
    fixture.driver->jumpToPage(25);
    EXPECT_FALSE(fixture.driver->busy());

    fixture.driver->jumpToPage(24);
    state = fixture.settle();
    EXPECT_EQ(state.currentPage, "25");
    EXPECT_EQ(fixture.web.fetched().back(), "http://d.test/search/%6B-first-asc-25");
    EXPECT_EQ(utf8(state.layout.nextCaption), "强力搜");
    EXPECT_TRUE(state.layout.previousVisible);
    EXPECT_EQ(state.layout.selectorItems.size(), 25u);
    EXPECT_EQ(utf8(state.titleLabel), "搜索完成，共25页，1355个结果 - 第25页 34");

    fixture.driver->nextPage();
    const SearchState during = fixture.driver->state();  // immediate effects of the click
    EXPECT_EQ(during.layout.selectorItems.size(), 26u);
    EXPECT_EQ(during.layout.selectorIndex, 25);
    state = fixture.settle();
    EXPECT_EQ(state.currentPage, "26");
    EXPECT_EQ(fixture.web.fetched().back(), "http://d.test/search/%6B-first-asc-26");
    EXPECT_EQ(state.layout.selectorItems.back(), "26");
    EXPECT_EQ(utf8(state.layout.nextCaption), "强力搜");

    fixture.driver->previousPage();
    state = fixture.settle();
    EXPECT_EQ(state.currentPage, "25");
    EXPECT_EQ(state.layout.selectorIndex, 24);
    EXPECT_EQ(state.layout.selectorItems.size(), 26u);  // paging keeps the items

    // Back to page 1 from page 2: the selector is rebuilt from page 1's count.
    fixture.driver->jumpToPage(1);
    state = fixture.settle();
    EXPECT_EQ(utf8(state.layout.nextCaption), "下一页");
    fixture.web.setPages({pageA(100, 1), pageB(10, 1), pageC(0), pageD(0)});  // 550: 10 pages
    fixture.driver->previousPage();
    state = fixture.settle();
    EXPECT_EQ(state.currentPage, "1");
    EXPECT_EQ(state.pageCount, 10);
    EXPECT_EQ(state.layout.selectorItems.size(), 10u);
    EXPECT_EQ(state.layout.selectorIndex, 0);
    EXPECT_FALSE(state.layout.previousVisible);

    // No page 0.
    fixture.driver->previousPage();
    EXPECT_FALSE(fixture.driver->busy());
    EXPECT_EQ(fixture.driver->state().currentPage, "1");
}

TEST(PagingTest, PagingUsesTheSearchBoxTextOfTheClick)
{
    DriverFixture fixture({pageA(231, 1), pageB(40, 1), pageC(0), pageD(0)});
    fixture.search("k");
    fixture.driver->nextPage();
    fixture.settle();
    EXPECT_EQ(fixture.web.fetched().back(), "http://d.test/search/%6B-first-asc-2");
    fixture.driver->nextPage(std::string("z"));
    fixture.settle();
    EXPECT_EQ(fixture.web.fetched().back(), "http://d.test/search/%7A-first-asc-3");
}

TEST(PageCountTest, HugeCountsAddUpAndOnlyTheSelectorIsBounded)
{
    // Each source's count saturates at 32 bits; their sum and the figure do not.
    DriverFixture fixture({pageA(2147483647, 1), pageB(2147483647, 1), pageC(0), pageD(0)});
    const SearchState state = fixture.search("k");
    EXPECT_EQ(state.totalResults, 21474836470LL);
    EXPECT_EQ(state.pageCount, 390451573LL);
    EXPECT_NE(utf8(state.titleLabel).find("390451573页，21474836470个结果"), std::string::npos);
    EXPECT_EQ(state.layout.selectorItems.size(), 100000u);
}

// Source 1's fetch of keyword "old" blocks until the driver cancels it, then delivers a
// full page anyway, as a fetch that ignores the cancel flag would.
class SlowFirstFetch {
public:
    FetchFunction fetch()
    {
        return [this](const std::string &url, const std::atomic<bool> *cancel, net::FetchReport *) {
            const int source = testing::sourceOfUrl(url);
            const bool old = url.find("/%6F%6C%64") != std::string::npos;
            const std::string prefix = old ? "OLD" : "NEW";
            if (old && source == 1) {
                {
                    std::lock_guard lock(m_mutex);
                    m_started = true;
                }
                m_changed.notify_all();
                // Far longer than the bounds below: only a cancel ends it in time.
                const auto deadline = std::chrono::steady_clock::now() + 60s;
                while (!(cancel && *cancel) && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                m_sawCancel = cancel && *cancel;
            }
            switch (source) {
            case 1: return pageA(10, 2, prefix);
            case 2: return pageB(10, 2, prefix);
            case 3: return pageC(2, prefix);
            default: return pageD(2, prefix);
            }
        };
    }

    bool waitStarted()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [this] { return m_started; });
    }

    std::atomic<bool> m_sawCancel{false};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
};

TEST(OverlapTest, NewestRequestWinsAndCancelledResultsNeverArrive)
{
    SlowFirstFetch web;
    RecordingFrontEnd frontEnd;
    SearchDriverOptions options;
    options.sourceHosts = fakeHosts();
    options.fetch = web.fetch();
    options.frontEnd = &frontEnd;
    SearchDriver driver(std::move(options));

    const auto begin = std::chrono::steady_clock::now();
    driver.startSearch("old");
    ASSERT_TRUE(web.waitStarted());
    driver.startSearch("new");
    ASSERT_TRUE(driver.waitIdle(30s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 15s);
    EXPECT_TRUE(web.m_sawCancel);

    const testing::RecordedEvents events = frontEnd.events();
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(events.addedTitles.size(), 8u);
    for (const std::string &title : events.addedTitles)
        EXPECT_EQ(title.rfind("NEW", 0), 0u) << title;
    const std::vector<SearchResult> results = frontEnd.results().snapshot();
    ASSERT_EQ(results.size(), 8u);
    for (const SearchResult &result : results)
        EXPECT_EQ(result.title.rfind("NEW", 0), 0u) << result.title;
    EXPECT_EQ(driver.state().searchKeyword, "%6E%65%77");
}

TEST(OverlapTest, DestructorCancelsAndJoinsTheRunningSearch)
{
    SlowFirstFetch web;
    const auto begin = std::chrono::steady_clock::now();
    {
        SearchDriverOptions options;
        options.sourceHosts = fakeHosts();
        options.fetch = web.fetch();
        SearchDriver driver(std::move(options));
        driver.startSearch("old");
        ASSERT_TRUE(web.waitStarted());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 15s);
    EXPECT_TRUE(web.m_sawCancel);
}

}  // namespace
}  // namespace btseeker::search
