#include "net/charset.h"
#include "search/result_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace btseeker::search {
namespace {

TEST(IconKind, ByExtensionOfTheTitle)
{
    const struct Case {
        std::string title;
        int kind;
    } cases[] = {
        {"movie.MKV", 3},
        {"backup.tar.gz", 1},
        {"rar", 0},
        {"RMVB", 3},
        {"movie", 1},
        {"movie.", 1},
        {"", 1},
        {"disc.iso", 0},
        {"a.7z", 0},
        {"song.ra", 3},
        {"song.rm", 3},
        {"clip.rmvb", 3},
        {"a.mkv.txt", 1},
        {charset::gbk("影片.avi"), 3},
        {titlePlaceholder(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(iconKindOf(c.title), c.kind);
    }
}

TEST(ResultStore, IndexesWithoutEntryAreEmpty)
{
    ResultStore store;
    EXPECT_EQ(store.addResult({"t", 1, "magnet:?xt=urn:btih:A", "d", 1}), 1);
    EXPECT_EQ(store.linkOf(0), "magnet:?xt=urn:btih:A");
    EXPECT_EQ(store.detailsOf(0), "d");
    EXPECT_EQ(store.linkOf(1), "");
    EXPECT_EQ(store.detailsOf(-1), "");
    store.clearResults();
    EXPECT_EQ(store.listedCount(), 0);
    EXPECT_FALSE(store.resultAt(0));
}

// A reader on another thread never sees a result without its link and details.
TEST(ResultStore, ConcurrentAddsAppearWhole)
{
    ResultStore store;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 20; ++round) {
            store.clearResults();
            for (int i = 0; i < 200; ++i) {
                const std::string n = std::to_string(i);
                store.addResult({"t" + n, 1, "l" + n, "d" + n, 1});
            }
        }
        done = true;
    });
    for (int pass = 0; pass < 1000000 && !done; ++pass) {
        const int count = store.listedCount();
        for (int i = count - 1; i >= 0 && i >= count - 3; --i) {
            if (auto result = store.resultAt(i)) {
                const std::string n = result->title.substr(1);
                ASSERT_EQ(result->link, "l" + n);
                ASSERT_EQ(result->details, "d" + n);
            }
        }
        for (const SearchResult &result : store.snapshot())
            ASSERT_EQ(result.link.substr(1), result.details.substr(1));
    }
    writer.join();
    EXPECT_EQ(store.listedCount(), 200);
    EXPECT_EQ(store.linkOf(199), "l199");
}

}  // namespace
}  // namespace btseeker::search
