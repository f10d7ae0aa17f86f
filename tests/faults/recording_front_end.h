#pragma once
// A search front end that keeps what a window would show: the list as the driver's calls
// build it, the last status and the message boxes asked for.

#include "search/search_front_end.h"

#include <mutex>
#include <string>
#include <vector>

namespace faults {

class RecordingFrontEnd final : public btseeker::search::SearchFrontEnd {
public:
    void statusChanged(const std::string &, const std::string &titleLabel) override
    {
        std::lock_guard lock(m_mutex);
        m_status = titleLabel;
    }
    void resultsCleared() override
    {
        std::lock_guard lock(m_mutex);
        m_list.clear();
    }
    void resultAdded(const btseeker::search::SearchResult &result, int index) override
    {
        std::lock_guard lock(m_mutex);
        if (index != static_cast<int>(m_list.size()))
            m_misplaced = true;
        m_list.push_back(result);
    }
    void showMessage(const btseeker::search::SearchMessage &message) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }

    std::vector<btseeker::search::SearchResult> list() const
    {
        std::lock_guard lock(m_mutex);
        return m_list;
    }
    std::vector<btseeker::search::SearchMessage> messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::string status() const
    {
        std::lock_guard lock(m_mutex);
        return m_status;
    }
    // A result arrived at an index other than the end of the list.
    bool misplaced() const
    {
        std::lock_guard lock(m_mutex);
        return m_misplaced;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<btseeker::search::SearchResult> m_list;
    std::vector<btseeker::search::SearchMessage> m_messages;
    std::string m_status;
    bool m_misplaced = false;
};

}  // namespace faults
