#pragma once
// The pages of one search request, one a source, handed out in source order: each
// fetched when asked for (one after the other), or all started at once on threads of
// their own. The destructor waits for the fetches still running; the fetch must end
// promptly once the request is cancelled.
//
// These threads differ from the driver's one worker on purpose: the parallel fetches
// are blocking libcurl calls that must overlap each other, live exactly as long as one
// request's pipeline on that worker, and are joined before it goes on, so they are
// scoped to this object rather than kept in a pool.

#include "net/http_fetch.h"
#include "search/source_table.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace btseeker::search {

struct FetchedPage {
    std::string body;
    net::FetchReport report;
};

class PageFetches {
public:
    using Fetch = std::function<FetchedPage(const std::string &url)>;

    // An empty address is not fetched: its page is empty, as a failed fetch's.
    PageFetches(Fetch fetch, const std::array<std::string, kSourceCount> &urls, bool parallel);
    ~PageFetches();
    PageFetches(const PageFetches &) = delete;
    PageFetches &operator=(const PageFetches &) = delete;

    // A source number; with parallel fetching it waits for that page. Each page once.
    FetchedPage take(int source);

private:
    const Fetch m_fetch;
    const std::array<std::string, kSourceCount> m_urls;
    const bool m_parallel;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::array<FetchedPage, kSourceCount> m_pages;
    std::array<bool, kSourceCount> m_done{};
    std::vector<std::thread> m_threads;
};

}  // namespace btseeker::search
