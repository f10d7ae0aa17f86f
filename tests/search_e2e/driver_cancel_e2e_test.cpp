// The search driver with the real HTTP client against the local world: a new search while a
// fetch hangs on a slow site interrupts that fetch and only the new search's results arrive.

#include "net/charset.h"
#include "search/collecting_front_end.h"
#include "search/host_list.h"
#include "search/search_driver.h"
#include "world/world_launcher.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace btseeker;
using namespace std::chrono_literals;

TEST(DriverAgainstWorld, NewSearchInterruptsAHangingFetch)
{
    auto world = world::WorldProcess::start({"--slow-ms", "20000", "--fault", "1=slow"});
    ASSERT_TRUE(world) << "the local world did not start";
    search::SearchDriverOptions options;
    options.sourceHosts = search::fetchSourceHosts(world->hostPort());
    ASSERT_EQ(options.sourceHosts.size(), 4u);
    search::CollectingFrontEnd frontEnd;
    options.frontEnd = &frontEnd;
    search::SearchDriver driver(std::move(options));

    driver.startSearch("1080p");
    ASSERT_TRUE(world->waitHeld());  // source 1's answer is now 20 s away
    ASSERT_TRUE(driver.busy());
    ASSERT_TRUE(world->setFault(1, "normal"));

    const auto begin = std::chrono::steady_clock::now();
    driver.startSearch("2016");
    ASSERT_TRUE(driver.waitIdle(15s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);

    const search::SearchState state = driver.state();
    EXPECT_EQ(state.searchKeyword, "%32%30%31%36");
    EXPECT_EQ(state.failedSources, "");
    const std::vector<search::SearchResult> results = frontEnd.results().snapshot();
    ASSERT_FALSE(results.empty());
    for (const search::SearchResult &result : results)
        EXPECT_NE(result.title.find("2016"), std::string::npos) << result.title;
}

}  // namespace
