#pragma once
// Minimal result pages in the structure of each source, a fetch that serves them by
// host, and a front end that records what the driver reports.

#include "net/charset.h"
#include "search/search_driver.h"
#include "search/search_front_end.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace btseeker::search::testing {

inline const std::vector<std::string> &fakeHosts()
{
    static const std::vector<std::string> hosts{"a.test", "b.test", "c.test", "d.test"};
    return hosts;
}

// count < 0: no count text. Titles are "<prefix> <n>.mkv".
std::string pageA(int count, int hits, const std::string &prefix = "A");
std::string pageB(int count, int hits, const std::string &prefix = "B");
std::string pageC(int hits, const std::string &prefix = "C");
std::string pageD(int hits, const std::string &prefix = "D");

// Source number 1..4 from the host of an address built for fakeHosts(); 0 otherwise.
int sourceOfUrl(const std::string &url);

// Serves pages[source - 1] for the source's address and records every address asked.
class FakeWeb {
public:
    explicit FakeWeb(std::array<std::string, 4> pages = {}) : m_pages(std::move(pages)) {}

    FetchFunction fetch();
    std::vector<std::string> fetched() const;
    void setPages(std::array<std::string, 4> newPages);

private:
    mutable std::mutex m_mutex;
    std::array<std::string, 4> m_pages;
    std::vector<std::string> m_fetched;
};

struct RecordedEvents {
    std::vector<std::string> titleLabels;
    std::vector<std::string> captions;
    std::vector<std::string> addedTitles;
    std::vector<SearchMessage> messages;
    std::vector<SearchLayout> layouts;
    std::vector<bool> welcome;
    int cleared = 0;
    int finished = 0;
};

class RecordingFrontEnd : public SearchFrontEnd {
public:
    void statusChanged(const std::string &caption, const std::string &titleLabel) override;
    void resultsCleared() override;
    void resultAdded(const SearchResult &result, int index) override;
    void layoutChanged(const SearchLayout &layout) override;
    void showMessage(const SearchMessage &message) override;
    void welcomeVisibleChanged(bool visible) override;
    void searchFinished(const SearchState &state) override;

    RecordedEvents events() const;
    void reset();
    // The results as the calls built them (the driver keeps none).
    const ResultStore &results() const { return m_store; }

private:
    mutable std::mutex m_mutex;
    RecordedEvents m_events;
    ResultStore m_store;
};

// UTF-8 form of a GBK text, for readable assertions.
inline std::string utf8(const std::string &gbk) { return charset::gbkToUtf8(gbk); }

}  // namespace btseeker::search::testing
