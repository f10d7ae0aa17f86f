#pragma once
// What a search shows, and the interface through which the search driver shows it.
//
// The desktop window and the command-line tool implement SearchFrontEnd; the driver
// calls it from its worker thread (and, for the immediate effects of a paging
// request, from the thread that made the request). Rules for an implementation:
//  - marshal every call to the UI thread yourself (Qt: QMetaObject::invokeMethod
//    with Qt::QueuedConnection, copying the arguments); the driver never waits for
//    the UI;
//  - return promptly and never call a SearchDriver operation or SearchDriver::state()
//    from inside a callback (the driver holds its lock while it calls, so that the
//    calls of one request arrive in order and never mix with a newer request's);
//  - references passed in are valid only during the call.
// All texts are GBK.

#include "search/result_store.h"
#include "search/source_report.h"
#include "search/source_table.h"

#include <array>
#include <string>
#include <vector>

namespace btseeker::search {

// Where the search page stands; the page places its search box from it.
enum class SearchOutcome {
    NotSearched,  // no search has started yet
    Searching,    // a search runs (also the self-test keyword)
    WithResults,
    WithoutResults,    // every source answered, none had a hit
    ConnectionFailed,  // no source delivered its page
};

// The search page's outcome and the visibility of its paging controls.
struct SearchLayout {
    SearchOutcome outcome = SearchOutcome::NotSearched;

    bool previousVisible = false;            // 上一页按钮
    bool nextVisible = false;                // 下一页按钮
    std::string nextCaption;                 // "下一页" or "强力搜"
    bool selectorVisible = false;            // 组合框1
    std::vector<std::string> selectorItems;  // "1", "2", ...; item i stands for page i + 1
    int selectorIndex = -1;                  // selected item, -1 for none
};

enum class MessageIcon { Error, Information };

// A message box owned by the main window, with an OK button.
struct SearchMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
};

// The search state, plus what the search page shows of it.
struct SearchState {
    std::string searchKeyword;             // percent-encoded UTF-8 keyword, ASCII
    std::string currentPage = "1";         // decimal text; "0" after a search without results
    std::vector<std::string> sourceHosts;  // in source order
    std::array<std::string, kSourceCount> sourceUrls;
    std::array<std::string, kSourceCount> sourcePages;  // bodies as received (UTF-8)
    int currentSource = 0;
    std::string failedSources;
    std::string emptySources;
    std::string statusSuffix;
    long long totalResults = 0;  // pages report counts; sums and products saturate
    long long pageCount = 0;
    int perPageQuota = 55;
    std::string titlePrefix;
    std::array<SourceReport, kSourceCount> sources;  // what each source's fetch came to

    std::string caption;     // main window caption
    std::string titleLabel;  // 标题标签
    bool welcomeVisible = true;
    SearchLayout layout;
};

class SearchFrontEnd {
public:
    virtual ~SearchFrontEnd() = default;

    // Main window caption and title label text.
    virtual void statusChanged(const std::string &caption, const std::string &titleLabel)
    {
        (void)caption;
        (void)titleLabel;
    }
    // The result list was emptied. The driver keeps no results: a front end that needs
    // them keeps them (CollectingFrontEnd, or the window's list and store).
    virtual void resultsCleared() {}
    // One result appended at 0-based index (the index is the count of results before it).
    virtual void resultAdded(const SearchResult &result, int index)
    {
        (void)result;
        (void)index;
    }
    // The whole paging layout as it now stands. Setting the page selector's items or
    // selection must not be taken for a user pick (Qt: react to `activated` only).
    virtual void layoutChanged(const SearchLayout &layout) { (void)layout; }
    // Show a message box; the driver does not wait for it to be closed.
    virtual void showMessage(const SearchMessage &message) { (void)message; }
    // The welcome label and logo are shown (true) or hidden (false).
    virtual void welcomeVisibleChanged(bool visible) { (void)visible; }
    // A search ran to its end (not called for a search cancelled by a newer request).
    virtual void searchFinished(const SearchState &state) { (void)state; }
};

}  // namespace btseeker::search
