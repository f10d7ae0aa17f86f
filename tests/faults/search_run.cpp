#include "search_run.h"

#include "fault_world.h"
#include "recording_front_end.h"

#include "net/charset.h"

#include <gtest/gtest.h>

namespace faults {

using namespace btseeker;

SearchRun runSearch(std::vector<std::string> hosts, const std::string &keywordUtf8)
{
    RecordingFrontEnd frontEnd;
    search::SearchDriverOptions options;
    options.sourceHosts = std::move(hosts);
    options.frontEnd = &frontEnd;
    search::SearchDriver driver(std::move(options));
    driver.startSearch(charset::utf8ToGbk(keywordUtf8));
    EXPECT_TRUE(driver.waitIdle(std::chrono::minutes(1)));
    // The front end keeps the only store of the results.
    return {driver.state(), frontEnd.list(), frontEnd.list(), frontEnd.messages(),
            frontEnd.misplaced()};
}

std::vector<std::string> hashesFrom(const std::vector<search::SearchResult> &results, int source)
{
    std::vector<std::string> hashes;
    for (const auto &result : results)
        if (result.source == source)
            hashes.push_back(infoHashOf(result.link));
    return hashes;
}

void expectShownAsStored(const std::vector<search::SearchResult> &shown,
                         const std::vector<search::SearchResult> &stored, bool misplaced)
{
    EXPECT_FALSE(misplaced);
    ASSERT_EQ(shown.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(shown[i].link, stored[i].link) << i;
}

}  // namespace faults
