#include "search/search_driver.h"

#include "net/charset.h"
#include "net/http_fetch.h"
#include "net/text.h"
#include "product_info.h"
#include "search/keyword.h"
#include "search/page_fetches.h"
#include "search/scrapers.h"
#include "search/source_table.h"

#include <algorithm>
#include <array>
#include <climits>

namespace btseeker::search {

namespace {

// The page selector lists at most this many pages, whatever count a source reports.
constexpr int kMaxSelectorItems = 100000;
constexpr int kPerPageQuota = 55;

class SilentFrontEnd final : public SearchFrontEnd {};

const std::string &searchingText()
{
    static const std::string text = charset::gbk("正在搜索，请稍等......");
    return text;
}

const std::string &nextCaptionText()
{
    static const std::string text = charset::gbk("下一页");
    return text;
}

const std::string &forcedSearchCaptionText()
{
    static const std::string text = charset::gbk("强力搜");
    return text;
}

const SearchMessage &connectionFailedMessage()
{
    static const SearchMessage message{
        charset::gbk("连接服务器失败：请检查网络连接。如果您的网络正常，"
                     "则有可能我们的服务器正在维护中，请稍后重试。"),
        charset::gbk("网络错误"), MessageIcon::Error};
    return message;
}

const SearchMessage &noResultsMessage()
{
    static const SearchMessage message{charset::gbk("未搜索到结果：请换个关键词重试。"),
                                       charset::gbk("搜索失败"), MessageIcon::Information};
    return message;
}

// "搜索完成，共" + pageCount + "页，" + totalResults + "个结果 - 第" + page + "页 " + suffix
std::string finishedStatus(const SearchState &state)
{
    static const std::string head = charset::gbk("搜索完成，共");
    static const std::string pages = charset::gbk("页，");
    static const std::string results = charset::gbk("个结果 - 第");
    static const std::string page = charset::gbk("页 ");
    return head + text::toText(state.pageCount) + pages + text::toText(state.totalResults) + results
           + state.currentPage + page + state.statusSuffix;
}

// The self-test keyword's announcement, with the previous search's figures.
std::string selfTestStatus(const SearchState &state)
{
    static const std::string head = charset::gbk("搜索完成，共");
    static const std::string results = charset::gbk("个结果，");
    static const std::string pages = charset::gbk("页 - 第");
    static const std::string page = charset::gbk("页");
    return head + text::toText(state.totalResults) + results + text::toText(state.pageCount) + pages
           + state.currentPage + page;
}

int pageNumber(const std::string &currentPage) { return text::toInteger(currentPage); }

}  // namespace

FetchFunction defaultFetchFunction()
{
    return [](const std::string &url, const std::atomic<bool> *cancel, net::FetchReport *report) {
        net::FetchOptions options;
        options.cancel = cancel;
        options.report = report;
        return net::httpFetch(url, options);
    };
}

std::string defaultTitlePrefix()
{
    static const std::string prefix =
        charset::gbk(product::name) + "v" + std::string(product::version);
    return prefix;
}

std::string sourceUrl(int source, const std::string &host, const std::string &searchKeyword,
                      const std::string &currentPage)
{
    const SourceRow *row = sourceRow(source);
    return row ? "http://" + host + row->pagePath(searchKeyword, currentPage) : std::string();
}

SearchDriver::SearchDriver(SearchDriverOptions options)
    : m_fetch(std::move(options.fetch)),
      m_frontEnd(options.frontEnd),
      m_parallelSources(options.parallelSources)
{
    if (!m_frontEnd) {
        static SilentFrontEnd silent;
        m_frontEnd = &silent;
    }
    if (!m_fetch)
        m_fetch = [](const std::string &, const std::atomic<bool> *, net::FetchReport *) {
            return std::string();
        };
    m_state.sourceHosts = std::move(options.sourceHosts);
    m_state.titlePrefix = std::move(options.titlePrefix);
    m_state.caption = m_state.titlePrefix;
    m_state.layout.nextCaption = nextCaptionText();
}

SearchDriver::~SearchDriver()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_pending.reset();
        ++m_generation;
        m_cancel = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void SearchDriver::setSourceHosts(std::vector<std::string> hosts)
{
    std::lock_guard lock(m_mutex);
    m_state.sourceHosts = std::move(hosts);
}

void SearchDriver::startSearch(std::string keywordGbk)
{
    std::lock_guard lock(m_mutex);
    m_state.currentPage = "1";
    queueRequest(std::move(keywordGbk));
}

void SearchDriver::searchPage(std::string keywordGbk, int page)
{
    std::lock_guard lock(m_mutex);
    m_state.currentPage = text::toText(page);
    queueRequest(std::move(keywordGbk));
}

void SearchDriver::nextPage(std::optional<std::string> searchBoxText)
{
    std::lock_guard lock(m_mutex);
    showSearchingStatus();
    const int page = pageNumber(m_state.currentPage) + 1;
    m_state.currentPage = text::toText(page);
    SearchLayout &layout = m_state.layout;
    if (layout.nextCaption == forcedSearchCaptionText())
        layout.selectorItems.push_back(m_state.currentPage);
    queueRequest(std::move(searchBoxText));
    layout.selectorIndex = page - 1 < int(layout.selectorItems.size()) ? page - 1 : -1;
    publishLayout();
}

void SearchDriver::previousPage(std::optional<std::string> searchBoxText)
{
    std::lock_guard lock(m_mutex);
    const int page = pageNumber(m_state.currentPage) - 1;
    if (page < 1)
        return;
    showSearchingStatus();
    m_state.currentPage = text::toText(page);
    queueRequest(std::move(searchBoxText));
    SearchLayout &layout = m_state.layout;
    layout.selectorIndex = page - 1 < int(layout.selectorItems.size()) ? page - 1 : -1;
    publishLayout();
}

void SearchDriver::jumpToPage(int index, std::optional<std::string> searchBoxText)
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= int(m_state.layout.selectorItems.size()))
        return;
    showSearchingStatus();
    m_state.currentPage = text::toText(index + 1);
    m_state.layout.selectorIndex = index;
    queueRequest(std::move(searchBoxText));
}

bool SearchDriver::waitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, timeout, [this] { return !m_pending && !m_running; });
}

bool SearchDriver::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_pending || m_running;
}

SearchState SearchDriver::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void SearchDriver::queueRequest(std::optional<std::string> searchBoxText)
{
    if (searchBoxText)
        m_searchBoxText = std::move(*searchBoxText);
    ++m_generation;
    m_cancel = true;  // ends the running request's fetch; the worker clears it
    m_pending = Request{m_searchBoxText, m_generation};
    if (!m_worker.joinable())
        m_worker = std::thread(&SearchDriver::workerLoop, this);
    m_wake.notify_all();
}

void SearchDriver::showSearchingStatus() { setStatus(searchingText()); }

void SearchDriver::workerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_pending; });
        if (m_stopping)
            return;
        const Request request = std::move(*m_pending);
        m_pending.reset();
        m_running = true;
        m_cancel = false;
        lock.unlock();
        runPipeline(request);
        lock.lock();
        m_running = false;
        m_wake.notify_all();
    }
}

void SearchDriver::runPipeline(const Request &request)
{
    const std::string keyword = encodeKeyword(request.searchBoxText);
    const bool selfTest = isSelfTestKeyword(keyword);
    std::array<std::string, kSourceCount> urls;
    {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return;
        // Building the addresses; a source without a host gets none.
        m_state.searchKeyword = keyword;
        for (std::size_t i = 0; i < kSources.size(); ++i) {
            const SourceRow &row = kSources[i];
            std::string &url = m_state.sourceUrls[i];
            SourceReport &report = m_state.sources[i];
            url.clear();
            report = SourceReport{};
            report.source = row.number;
            if (i < m_state.sourceHosts.size()) {
                report.host = m_state.sourceHosts[i];
                url = sourceUrl(row.number, report.host, keyword, m_state.currentPage);
            }
        }
        // Announcing.
        if (selfTest) {
            setStatus(selfTestStatus(m_state));
        } else {
            for (std::string &url : m_state.sourceUrls)
                url = charset::gbkToUtf8(url);
            showSearchingStatus();
            urls = m_state.sourceUrls;
        }
        // Preparing the page for the results.
        SearchLayout &layout = m_state.layout;
        layout.outcome = SearchOutcome::Searching;
        layout.previousVisible = false;
        layout.nextVisible = false;
        layout.selectorVisible = false;
        if (m_state.currentPage == "1") {
            layout.selectorItems.clear();
            layout.selectorIndex = -1;
        }
        publishLayout();
        m_listedCount = 0;
        frontEnd().resultsCleared();
        m_state.totalResults = 0;
        setWelcomeVisible(false);
        m_state.pageCount = 0;
        m_state.currentSource = 0;
        m_state.failedSources.clear();
        m_state.emptySources.clear();
        m_state.statusSuffix.clear();
        m_state.perPageQuota = kPerPageQuota;
    }
    if (!selfTest) {
        PageFetches pages([this](const std::string &url) { return fetchPage(url); }, urls,
                          m_parallelSources.load());
        for (const SourceRow &row : kSources) {
            if (!parsePage(request, row.number, pages.take(row.number)))
                return;
        }
    }
    std::lock_guard lock(m_mutex);
    if (!isCurrent(request.generation))
        return;
    if (m_state.failedSources == everySourceDigits())
        finishWithoutResults(true);
    else if (m_state.emptySources == everySourceDigits())
        finishWithoutResults(false);
    else
        finishWithPageCount();
    frontEnd().searchFinished(m_state);
}

FetchedPage SearchDriver::fetchPage(const std::string &url)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    FetchedPage fetched;
    fetched.body = m_fetch(url, &m_cancel, &fetched.report);
    fetched.report.bytes = static_cast<long long>(fetched.body.size());
    fetched.report.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return fetched;
}

bool SearchDriver::parsePage(const Request &request, int source, FetchedPage fetched)
{
    SourceOutcomes outcomes;
    {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return false;
        m_state.sourcePages[source - 1] = fetched.body;
        ++m_state.currentSource;
        outcomes = {m_state.failedSources, m_state.emptySources, m_state.statusSuffix,
                    m_state.totalResults};
    }
    int hits = 0;
    const AddResult add = [&](SearchResult &&result) {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return false;
        const int listed = ++m_listedCount;
        ++hits;
        frontEnd().resultAdded(result, listed - 1);
        const int figure = listed * (100 / m_state.perPageQuota);
        setStatus(searchingText() + text::toText(figure) + "%");
        return true;
    };
    parseSourcePage(source, fetched.body, outcomes, add);

    std::lock_guard lock(m_mutex);
    if (!isCurrent(request.generation))
        return false;
    const char digit = char('0' + source);
    SourceReport &report = m_state.sources[source - 1];
    // A page without its marker is failed even where it also counts as empty.
    report.outcome = outcomes.failedSources.find(digit) != std::string::npos ? SourceOutcome::Failed
                     : outcomes.emptySources.find(digit) != std::string::npos
                         ? SourceOutcome::Empty
                         : SourceOutcome::Delivered;
    if (!report.host.empty()) {
        report.httpStatus = fetched.report.httpStatus;
        report.bytes = fetched.report.bytes;
        report.milliseconds = fetched.report.milliseconds;
        report.reason = std::move(fetched.report.reason);
    } else {
        report.outcome = SourceOutcome::NotAsked;
    }
    report.hits = hits;
    m_state.failedSources = std::move(outcomes.failedSources);
    m_state.emptySources = std::move(outcomes.emptySources);
    m_state.statusSuffix = std::move(outcomes.statusSuffix);
    m_state.totalResults = outcomes.totalResults;
    return true;
}

void SearchDriver::finishWithoutResults(bool connectionFailed)
{
    static const std::string failedStatus = charset::gbk("连接服务器失败");
    static const std::string emptyStatus = charset::gbk("未搜索到结果");
    m_state.layout.outcome =
        connectionFailed ? SearchOutcome::ConnectionFailed : SearchOutcome::WithoutResults;
    publishLayout();
    m_state.currentPage = "0";
    setStatus(connectionFailed ? failedStatus : emptyStatus);
    frontEnd().showMessage(connectionFailed ? connectionFailedMessage() : noResultsMessage());
    setWelcomeVisible(true);
}

void SearchDriver::finishWithPageCount()
{
    const ShownCount shown = shownCount(m_state.totalResults, m_state.perPageQuota);
    m_state.totalResults = shown.totalResults;
    m_state.pageCount = shown.pageCount;

    const int page = pageNumber(m_state.currentPage);
    SearchLayout &layout = m_state.layout;
    if (page <= 1) {
        const int items = int(std::min<long long>(m_state.pageCount, kMaxSelectorItems));
        layout.selectorItems.reserve(layout.selectorItems.size() + items);
        for (int item = 1; item <= items; ++item)
            layout.selectorItems.push_back(text::toText(item));
        layout.selectorIndex = page - 1;
    }
    layout.outcome = SearchOutcome::WithResults;
    layout.nextCaption = page < m_state.pageCount ? nextCaptionText() : forcedSearchCaptionText();
    layout.nextVisible = true;
    if (page > 1)
        layout.previousVisible = true;
    layout.selectorVisible = true;
    publishLayout();
    setStatus(finishedStatus(m_state));
}

void SearchDriver::setStatus(const std::string &status)
{
    m_state.titleLabel = status;
    m_state.caption = m_state.titlePrefix + " --- " + status;
    frontEnd().statusChanged(m_state.caption, m_state.titleLabel);
}

void SearchDriver::setWelcomeVisible(bool visible)
{
    m_state.welcomeVisible = visible;
    frontEnd().welcomeVisibleChanged(visible);
}

void SearchDriver::publishLayout() { frontEnd().layoutChanged(m_state.layout); }

}  // namespace btseeker::search
