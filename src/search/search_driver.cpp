#include "search/search_driver.h"

#include "net/charset.h"
#include "net/http_fetch.h"
#include "net/text.h"
#include "search/keyword.h"
#include "search/scrapers.h"

#include <algorithm>
#include <climits>

namespace btseeker::search {

namespace {

// The page selector lists at most this many pages, whatever count a source reports.
constexpr int kMaxSelectorItems = 100000;
constexpr int kPerPageQuota = 55;
constexpr int kSourceCount = 4;
constexpr int kResultsLayoutWidth = 301;
constexpr int kNoResultsLayoutWidth = 363;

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
    return head + text::toText(state.pageCount) + pages + text::toText(state.totalResults) +
           results + state.currentPage + page + state.statusSuffix;
}

// The self-test keyword's announcement, with the previous search's figures.
std::string selfTestStatus(const SearchState &state)
{
    static const std::string head = charset::gbk("搜索完成，共");
    static const std::string results = charset::gbk("个结果，");
    static const std::string pages = charset::gbk("页 - 第");
    static const std::string page = charset::gbk("页");
    return head + text::toText(state.totalResults) + results + text::toText(state.pageCount) +
           pages + state.currentPage + page;
}

int pageNumber(const std::string &currentPage) { return text::toInteger(currentPage); }

}  // namespace

FetchFunction defaultFetchFunction()
{
    return [](const std::string &url, const std::atomic<bool> *cancel) {
        net::FetchOptions options;
        options.cancel = cancel;
        return net::httpFetch(url, options);
    };
}

std::string defaultTitlePrefix()
{
    static const std::string prefix = charset::gbk("岚星全能搜") + "v" + "2.6";
    return prefix;
}

std::string sourceUrl(int source, const std::string &host, const std::string &searchKeyword,
                      const std::string &currentPage)
{
    const std::string base = "http://" + host;
    switch (source) {
    case 1:
        return base + "/cili/" + searchKeyword + "/default-" + currentPage + ".html";
    case 2:
        return base + "/search/" + searchKeyword + "/" + currentPage + "-1.html";
    case 3:
        return base + "/search/" + searchKeyword + "_ctime_" + currentPage + ".html";
    case 4:
        return base + "/search/" + searchKeyword + "-first-asc-" + currentPage;
    default:
        return {};
    }
}

SearchDriver::SearchDriver(SearchDriverOptions options)
    : m_fetch(std::move(options.fetch)), m_frontEnd(options.frontEnd)
{
    if (!m_frontEnd) {
        static SilentFrontEnd silent;
        m_frontEnd = &silent;
    }
    if (!m_fetch)
        m_fetch = [](const std::string &, const std::atomic<bool> *) { return std::string(); };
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
    {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return;
        // Building the addresses; a source without a host gets none.
        m_state.searchKeyword = keyword;
        for (int source = 1; source <= kSourceCount; ++source) {
            std::string &url = m_state.sourceUrls[source - 1];
            url.clear();
            if (source <= int(m_state.sourceHosts.size()))
                url = sourceUrl(source, m_state.sourceHosts[source - 1], keyword,
                                m_state.currentPage);
        }
        // Announcing.
        if (selfTest) {
            setStatus(selfTestStatus(m_state));
        } else {
            for (std::string &url : m_state.sourceUrls)
                url = charset::gbkToUtf8(url);
            showSearchingStatus();
        }
        // Preparing the page for the results.
        placeSearchBox(kResultsLayoutWidth);
        SearchLayout &layout = m_state.layout;
        layout.previousVisible = false;
        layout.nextVisible = false;
        layout.selectorVisible = false;
        if (m_state.currentPage == "1") {
            layout.selectorItems.clear();
            layout.selectorIndex = -1;
        }
        publishLayout();
        m_store.clearResults();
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
        for (int source = 1; source <= kSourceCount; ++source) {
            if (!fetchAndParse(request, source))
                return;
        }
    }
    std::lock_guard lock(m_mutex);
    if (!isCurrent(request.generation))
        return;
    if (m_state.failedSources == "1234")
        finishWithoutResults(true);
    else if (m_state.emptySources == "1234")
        finishWithoutResults(false);
    else
        finishWithPageCount();
    frontEnd().searchFinished(m_state);
}

bool SearchDriver::fetchAndParse(const Request &request, int source)
{
    std::string url;
    {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return false;
        url = m_state.sourceUrls[source - 1];
    }
    // A source without a host is parsed as a failed fetch: an empty body.
    std::string page = url.empty() ? std::string() : m_fetch(url, &m_cancel);

    SourceOutcomes outcomes;
    {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return false;
        m_state.sourcePages[source - 1] = page;
        ++m_state.currentSource;
        outcomes = {m_state.failedSources, m_state.emptySources, m_state.statusSuffix,
                    m_state.totalResults};
    }
    const AddResult add = [&](SearchResult &&result) {
        std::lock_guard lock(m_mutex);
        if (!isCurrent(request.generation))
            return false;
        result.source = source;
        const int listed = m_store.addResult(result);
        frontEnd().resultAdded(result, listed - 1);
        const int figure = listed * (100 / m_state.perPageQuota);
        setStatus(searchingText() + text::toText(figure) + "%");
        return true;
    };
    parseSourcePage(source, page, outcomes, add);

    std::lock_guard lock(m_mutex);
    if (!isCurrent(request.generation))
        return false;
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
    placeSearchBox(kNoResultsLayoutWidth);
    publishLayout();
    m_state.currentPage = "0";
    setStatus(connectionFailed ? failedStatus : emptyStatus);
    frontEnd().showMessage(connectionFailed ? connectionFailedMessage() : noResultsMessage());
    setWelcomeVisible(true);
}

void SearchDriver::finishWithPageCount()
{
    // The shown figure is five times the reported count, or 5000 when none was reported.
    const long long reported = m_state.totalResults < 1 ? 1000 : m_state.totalResults;
    const long long total = saturatingMultiply(reported, 5);
    const int quota = m_state.perPageQuota;
    m_state.totalResults = total;
    m_state.pageCount = total / quota + (total % quota != 0 ? 1 : 0);

    const int page = pageNumber(m_state.currentPage);
    SearchLayout &layout = m_state.layout;
    if (page <= 1) {
        const int items = int(std::min<long long>(m_state.pageCount, kMaxSelectorItems));
        layout.selectorItems.reserve(layout.selectorItems.size() + items);
        for (int item = 1; item <= items; ++item)
            layout.selectorItems.push_back(text::toText(item));
        layout.selectorIndex = page - 1;
    }
    placeSearchBox(kResultsLayoutWidth);
    layout.nextCaption =
        page < m_state.pageCount ? nextCaptionText() : forcedSearchCaptionText();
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

void SearchDriver::placeSearchBox(int width)
{
    SearchLayout &layout = m_state.layout;
    layout.searchBoxLeft = 298;
    layout.searchBoxTop = 10;
    layout.searchBoxWidth = width;
    layout.searchButtonLeft = layout.searchBoxLeft + layout.searchBoxWidth - 1;
    layout.searchButtonTop = layout.searchBoxTop + 1;
}

void SearchDriver::publishLayout() { frontEnd().layoutChanged(m_state.layout); }

}  // namespace btseeker::search
