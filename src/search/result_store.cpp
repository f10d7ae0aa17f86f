#include "search/result_store.h"

namespace btseeker::search {

void ResultStore::clearResults()
{
    std::lock_guard lock(m_mutex);
    m_results.clear();
}

int ResultStore::addResult(SearchResult result)
{
    std::lock_guard lock(m_mutex);
    m_results.push_back(std::move(result));
    return static_cast<int>(m_results.size());
}

int ResultStore::listedCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_results.size());
}

std::optional<SearchResult> ResultStore::resultAt(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= m_results.size())
        return std::nullopt;
    return m_results[static_cast<std::size_t>(index)];
}

std::string ResultStore::linkOf(int index) const
{
    auto result = resultAt(index);
    return result ? std::move(result->link) : std::string();
}

std::string ResultStore::detailsOf(int index) const
{
    auto result = resultAt(index);
    return result ? std::move(result->details) : std::string();
}

std::vector<SearchResult> ResultStore::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_results;
}

}  // namespace btseeker::search
