#pragma once
// A front end that keeps the results it is shown, for callers without widgets (the
// command-line tool, tests). The store is locked, so it may be read from any thread.

#include "search/result_store.h"
#include "search/search_front_end.h"

namespace btseeker::search {

class CollectingFrontEnd : public SearchFrontEnd {
public:
    void resultsCleared() override { m_store.clearResults(); }
    void resultAdded(const SearchResult &result, int index) override
    {
        (void)index;
        m_store.addResult(result);
    }
    const ResultStore &results() const { return m_store; }

private:
    ResultStore m_store;
};

}  // namespace btseeker::search
