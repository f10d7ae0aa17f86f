#include "search/page_fetches.h"

namespace btseeker::search {

PageFetches::PageFetches(Fetch fetch, const std::array<std::string, kSourceCount> &urls,
                         bool parallel)
    : m_fetch(std::move(fetch)), m_urls(urls), m_parallel(parallel)
{
    if (!parallel)
        return;
    for (std::size_t i = 0; i < m_urls.size(); ++i) {
        if (m_urls[i].empty())
            continue;
        m_threads.emplace_back([this, i] {
            FetchedPage fetched = m_fetch(m_urls[i]);
            {
                std::lock_guard lock(m_mutex);
                m_pages[i] = std::move(fetched);
                m_done[i] = true;
            }
            m_ready.notify_all();
        });
    }
}

PageFetches::~PageFetches()
{
    for (std::thread &thread : m_threads)
        thread.join();
}

FetchedPage PageFetches::take(int source)
{
    const std::size_t i = std::size_t(source - 1);
    if (i >= m_urls.size() || m_urls[i].empty())
        return {};
    if (!m_parallel)
        return m_fetch(m_urls[i]);
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [&] { return m_done[i]; });
    return std::move(m_pages[i]);
}

}  // namespace btseeker::search
