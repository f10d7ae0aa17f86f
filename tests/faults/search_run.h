#pragma once
// One search with the real driver and HTTP client, and checks on what it left.

#include "search/search_driver.h"

#include <string>
#include <vector>

namespace faults {

struct SearchRun {
    btseeker::search::SearchState state;
    std::vector<btseeker::search::SearchResult> results;
    std::vector<btseeker::search::SearchResult> shown;  // the list as the front end built it
    std::vector<btseeker::search::SearchMessage> messages;
    bool misplaced = false;  // a result was shown at an index other than the list's end
};

// Searches page 1 of the keyword (UTF-8) on the hosts and waits, at most a minute, for
// the end.
SearchRun runSearch(std::vector<std::string> hosts, const std::string &keywordUtf8);

// Lower-case hashes of the results from one source, in list order.
std::vector<std::string> hashesFrom(const std::vector<btseeker::search::SearchResult> &results,
                                    int source);

// The shown list is the stored one, item by item.
void expectShownAsStored(const std::vector<btseeker::search::SearchResult> &shown,
                         const std::vector<btseeker::search::SearchResult> &stored,
                         bool misplaced);

}  // namespace faults
