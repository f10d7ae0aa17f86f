#pragma once
// The search driver: builds the sources' addresses for a keyword and page (one per row
// of source_table.h), fetches the pages (one after the other, or all at once) and
// scrapes them in source order, and keeps the paging state, the status texts and what
// each source's fetch came to, reporting everything to a SearchFrontEnd. It keeps no
// results: the front end does.
//
// Every operation returns at once; the work runs on the driver's own worker thread.
// A request made while another runs cancels it (its fetch is interrupted and none of its
// results reach the store or the front end): the newest request wins. The destructor
// cancels the running request and joins the worker.

#include "net/http_fetch.h"
#include "search/page_fetches.h"
#include "search/search_front_end.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace btseeker::search {

// Fetches one address; returns the body, empty on failure. It should end promptly,
// with an empty body, once *cancel becomes true. When report is not null it may fill
// in the status and the reason (the driver measures bytes and time itself). With
// parallelSources it is called from one thread per source at once.
using FetchFunction = std::function<std::string(
    const std::string &url, const std::atomic<bool> *cancel, net::FetchReport *report)>;

// net::httpFetch (GET) with the cancel flag and the report.
FetchFunction defaultFetchFunction();

// Product name + "v" + version, GBK: the prefix of every window caption.
std::string defaultTitlePrefix();

// Page address of a source (by its number) for a host, an encoded keyword and a page number text.
std::string sourceUrl(int source, const std::string &host, const std::string &searchKeyword,
                      const std::string &currentPage);

struct SearchDriverOptions {
    std::vector<std::string> sourceHosts;  // source order; missing sources count as failed
    std::string titlePrefix = defaultTitlePrefix();
    FetchFunction fetch = defaultFetchFunction();
    SearchFrontEnd *frontEnd = nullptr;  // not owned; null: nothing is shown
    // The fetches of a page start together; the pages are still parsed in source
    // order, so everything reported is the same as with one fetch after the other.
    bool parallelSources = false;
};

class SearchDriver {
public:
    explicit SearchDriver(SearchDriverOptions options);
    ~SearchDriver();
    SearchDriver(const SearchDriver &) = delete;
    SearchDriver &operator=(const SearchDriver &) = delete;

    // The host list may be replaced at any time; the next request uses it.
    void setSourceHosts(std::vector<std::string> hosts);
    // So may the choice of fetching the sources at once.
    void setParallelSources(bool parallel) { m_parallelSources = parallel; }

    // The search button / Enter: page "1" for the search box text (GBK).
    void startSearch(std::string keywordGbk);
    // Paging. searchBoxText is the search box text at the time of the click (GBK); when
    // omitted the text of the previous request is used.
    void nextPage(std::optional<std::string> searchBoxText = std::nullopt);
    // Does nothing on page 1 or below (the previous button is hidden there).
    void previousPage(std::optional<std::string> searchBoxText = std::nullopt);
    // The user picked item index (0-based) of the page selector; an index that is not an
    // item of the selector is ignored.
    void jumpToPage(int index, std::optional<std::string> searchBoxText = std::nullopt);
    // Runs the pipeline for one page number directly (command-line `search --page N`).
    void searchPage(std::string keywordGbk, int page);

    // Blocks until no request is pending or running; false when the time-out passed.
    bool waitIdle(std::chrono::milliseconds timeout = std::chrono::minutes(5));
    bool busy() const;

    SearchState state() const;

private:
    struct Request {
        std::string searchBoxText;
        std::uint64_t generation = 0;
    };

    // Request side, with m_mutex held.
    void queueRequest(std::optional<std::string> searchBoxText);
    void showSearchingStatus();

    // Worker side.
    void workerLoop();
    void runPipeline(const Request &request);
    FetchedPage fetchPage(const std::string &url);
    bool parsePage(const Request &request, int source, FetchedPage fetched);
    void finishWithoutResults(bool connectionFailed);
    void finishWithPageCount();
    bool isCurrent(std::uint64_t generation) const { return generation == m_generation; }

    // Effects on the shown state, with m_mutex held; each one is reported at once.
    void setStatus(const std::string &status);
    void setWelcomeVisible(bool visible);
    void publishLayout();

    SearchFrontEnd &frontEnd() { return *m_frontEnd; }

    FetchFunction m_fetch;
    SearchFrontEnd *m_frontEnd;
    std::atomic<bool> m_parallelSources;
    int m_listedCount = 0;  // results added on this page

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    SearchState m_state;
    std::string m_searchBoxText;
    std::optional<Request> m_pending;
    bool m_running = false;
    bool m_stopping = false;
    std::uint64_t m_generation = 0;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

}  // namespace btseeker::search
