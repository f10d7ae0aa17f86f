#include "history/history_store.h"
#include "history/play_key.h"

#include "support/read_only_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace btseeker::history;
using btseeker::testing::listTree;
using btseeker::testing::readFile;
using btseeker::testing::ReadOnlyFolder;
using btseeker::testing::TempFolder;
using btseeker::testing::writeFile;

namespace {

Play samplePlay(const std::string &key, std::int64_t position, std::int64_t when)
{
    return {key, "\xB5\xE7\xD3\xB0 " + key, position, 60000, when};  // GBK "电影"
}

// Runs SQL on the file with a connection of its own, as another program would.
void runSql(const std::string &path, const char *sql)
{
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(connection);
    sqlite3_close(connection);
}

TEST(HistoryStore, KeepsPlaysAndKeywordsAcrossReopening)
{
    TempFolder folder;
    const std::string path = folder.str("data/btseeker/history.sqlite3");  // folders made
    {
        Store store(path);
        ASSERT_TRUE(store.available()) << store.notice();
        EXPECT_EQ(store.notice(), "");
        EXPECT_TRUE(store.savePlay(samplePlay("a", 1000, 100)));
        EXPECT_TRUE(store.savePlay(samplePlay("b", 2000, 300)));
        EXPECT_TRUE(store.savePlay(samplePlay("a", 5000, 200)));  // same key: one row
        for (int i = 0; i < 60; ++i)
            EXPECT_TRUE(store.addKeyword("k" + std::to_string(i), i));
        EXPECT_TRUE(store.addKeyword("k20", 99));  // searched again: to the front, once
    }
    Store store(path);
    ASSERT_TRUE(store.available()) << store.notice();
    EXPECT_EQ(store.plays(), (std::vector{samplePlay("b", 2000, 300), samplePlay("a", 5000, 200)}));
    EXPECT_EQ(store.play("a"), samplePlay("a", 5000, 200));
    EXPECT_EQ(store.play("c"), std::nullopt);

    const std::vector<std::string> keywords = store.keywords();
    ASSERT_EQ(keywords.size(), kMaxKeywords);
    EXPECT_EQ(keywords[0], "k20");
    EXPECT_EQ(keywords[1], "k59");
    EXPECT_EQ(keywords.back(), "k10");  // the oldest ten went

    EXPECT_TRUE(store.clearKeywords());
    EXPECT_TRUE(store.keywords().empty());
    EXPECT_EQ(store.plays().size(), 2u);  // each clear empties only its own list
    EXPECT_TRUE(store.clearPlays());
    EXPECT_TRUE(store.plays().empty());
}

// A file at the store's path that is not our store is moved aside, with its
// journal, and a working store takes its place.
TEST(HistoryStore, MovesAsideWhatIsNotOurStore)
{
    struct Case {
        const char *name;
        void (*make)(const std::string &path);
        const char *reason;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string &path) {
             writeFile(path, std::string(8192, 'x'));
             writeFile(path + "-wal", std::string(4096, 'w'));  // a stale journal
         },
         "not a database"},
        {"another program's database",
         [](const std::string &path) { runSql(path, "CREATE TABLE notes (text)"); },
         "another program"},
        {"a newer schema",
         [](const std::string &path) {
             Store{path};
             runSql(path, "PRAGMA user_version = 99");
         },
         "newer"},
        {"a damaged store",
         [](const std::string &path) {
             {
                 Store store(path);
                 for (int i = 0; i < 200; ++i)
                     store.savePlay(samplePlay(std::string(300, 'k') + std::to_string(i), i, i));
             }
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         },
         "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.str("history.sqlite3");
        c.make(path);
        std::filesystem::remove(path + "-shm");
        const std::string before = readFile(path);

        Store store(path);
        ASSERT_TRUE(store.available()) << store.notice();
        EXPECT_NE(store.notice().find(c.reason), std::string::npos) << store.notice();
        EXPECT_NE(store.notice().find("moved to"), std::string::npos) << store.notice();
        EXPECT_TRUE(store.plays().empty());
        EXPECT_TRUE(store.savePlay(samplePlay("new", 1, 1)));
        EXPECT_EQ(Store(path).play("new"), samplePlay("new", 1, 1));

        std::string aside;
        for (const std::string &name : listTree(folder.path())) {
            if (std::regex_match(name, std::regex(R"(history\.sqlite3\.broken-\d{8}-\d{6})")))
                aside = name;
        }
        ASSERT_NE(aside, "") << ::testing::PrintToString(listTree(folder.path()));
        EXPECT_EQ(readFile(folder.path() / aside), before);
        if (std::string(c.name) == "not a database") {
            EXPECT_EQ(readFile(folder.str(aside + "-wal")), std::string(4096, 'w'));
        }
    }
}

TEST(HistoryStore, ReadOnlyFolderLeavesItUnavailable)
{
    TempFolder folder;
    const std::string path = folder.str("history.sqlite3");
    ReadOnlyFolder readOnly(folder.str());
    if (!readOnly.failure().empty())
        GTEST_SKIP() << readOnly.failure();

    Store store(path);
    EXPECT_FALSE(store.available());
    EXPECT_TRUE(store.notice().starts_with("history is off")) << store.notice();
    EXPECT_FALSE(store.savePlay(samplePlay("a", 1, 1)));
    EXPECT_TRUE(store.plays().empty());
    EXPECT_TRUE(listTree(folder.path()).empty());  // nothing moved aside
}

TEST(PlayKey, ResumesBetweenFiveAndNinetyFivePercent)
{
    struct Case {
        std::int64_t position, duration;
        std::optional<std::int64_t> resume;
    };
    const Case cases[] = {
        {20000, 60000, 20000}, {3000, 60000, 3000},  {2999, 60000, std::nullopt},
        {57000, 60000, 57000}, {57001, 60000, std::nullopt}, {20000, 0, std::nullopt},
        {0, 60000, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.duration));
        EXPECT_EQ(resumePositionMs({"k", "t", c.position, c.duration, 1}), c.resume);
    }
}

TEST(PlayKey, NamesOneMediumOneWay)
{
    EXPECT_EQ(torrentPlayKey("abcdef0123", 2), "btih:ABCDEF0123/2");
    // The same torrent written in base32 and in hex.
    const std::string hex = "btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A/0";
    EXPECT_EQ(torrentPlayKey("c12fe1c06bba254a9dc9f519b335aa7c1367a88a", 0), hex);
    EXPECT_EQ(torrentPlayKey("YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK", 0), hex);
    EXPECT_EQ(localPlayKey("http://host/a.mp4"), "http://host/a.mp4");

    TempFolder folder;
    writeFile(folder.path() / "video.mp4", "v");
    std::filesystem::create_symlink(folder.path() / "video.mp4", folder.path() / "link.mp4");
    const std::string canonical = std::filesystem::canonical(folder.path() / "video.mp4");
    EXPECT_EQ(localPlayKey(folder.str("link.mp4")), canonical);
    EXPECT_EQ(localPlayKey(folder.str("./video.mp4")), canonical);
}

}  // namespace
