// Enter presses and page clicks in quick succession while a slow site keeps each pipeline
// in the middle of its fetches: only the newest request's hits reach the store and the
// list, never a mix of two.

#include "fault_world.h"
#include "recording_front_end.h"
#include "search_run.h"

#include "net/charset.h"
#include "search/host_list.h"
#include "search/search_driver.h"

#include <gtest/gtest.h>

#include <thread>

namespace faults {
namespace {

using namespace btseeker;

TEST(RapidRequests, OnlyTheNewestRequestFillsTheList)
{
    // Source 3 answers after 150 ms, so most requests arrive while one is running.
    auto world = startWorld({"--slow-ms", "150", "--fault", "3=slow"});
    ASSERT_TRUE(world) << "btseeker-world did not start";
    useShortLimits();
    RecordingFrontEnd frontEnd;
    search::SearchDriverOptions options;
    options.sourceHosts = search::fetchSourceHosts(world->hostPort());
    ASSERT_EQ(options.sourceHosts.size(), 4u);
    options.frontEnd = &frontEnd;
    search::SearchDriver driver(std::move(options));
    // A finished search first, so that the page selector has items to pick.
    driver.startSearch("1080p");
    ASSERT_TRUE(driver.waitIdle(std::chrono::seconds(30)));
    ASSERT_GE(driver.state().layout.selectorItems.size(), 2u);

    // Every keyword has hits on the first pages of sources 2 to 4; the last is 动物世界.
    const std::vector<std::string> keywords = {"1080p", "2016", "地球", "动物世界"};
    for (int i = 0; i < 20; ++i) {
        const std::string box = charset::utf8ToGbk(keywords[i % keywords.size()]);
        switch (i % 3) {
        case 0: driver.startSearch(box); break;
        case 1: driver.nextPage(box); break;
        default: driver.jumpToPage(1, box); break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(i * 7 % 31));
    }
    ASSERT_TRUE(driver.waitIdle(std::chrono::seconds(60)));

    const search::SearchState state = driver.state();
    EXPECT_EQ(state.searchKeyword, charset::percentEncodeAll(keywords.back()));
    const int page = std::stoi(state.currentPage);
    ASSERT_GE(page, 1);
    const auto results = frontEnd.list();  // the one store of the results
    EXPECT_FALSE(results.empty());
    for (int source = 1; source <= 4; ++source) {
        SCOPED_TRACE("source " + std::to_string(source) + ", page " + state.currentPage);
        EXPECT_EQ(hashesFrom(results, source), pageHashes(*world, source, keywords.back(), page));
    }
    expectShownAsStored(frontEnd.list(), results, frontEnd.misplaced());
}

}  // namespace
}  // namespace faults
