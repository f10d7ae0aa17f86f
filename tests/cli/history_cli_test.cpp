#include "history/history_store.h"

#include "support/run_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace btseeker::testing;
using btseeker::history::Play;
using btseeker::history::Store;

namespace {

class HistoryCommand : public ::testing::Test {
protected:
    void SetUp() override { writeFile(m_folder.path() / "empty.ini", ""); }

    std::string storePath() const { return m_folder.str("data/btseeker/history.sqlite3"); }

    ProcessResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {BTSEEKER_CLI, "--config", m_folder.str("empty.ini")});
        return runProcess(args, 30, {"XDG_DATA_HOME=" + m_folder.str("data")});
    }

    TempFolder m_folder;
};

TEST_F(HistoryCommand, ListsNewestFirstAndClears)
{
    {
        Store store(storePath());
        ASSERT_TRUE(store.available()) << store.notice();
        // 2026-12-30T10:00:00Z and a GBK title ("电影").
        store.savePlay({"btih:ABCD/0", "\xB5\xE7\xD3\xB0", 20500, 60000, 1798624800000});
        store.savePlay({"/media/a.mkv", "a.mkv", 1000, 0, 1798624800000 + 3600 * 1000});
    }
    const ProcessResult listed = run({"history", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.standardError;
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"key": "/media/a.mkv", "title": "a.mkv", "positionMs": 1000, "durationMs": 0,
         "lastPlayed": "2026-12-30T11:00:00Z"},
        {"key": "btih:ABCD/0", "title": "电影", "positionMs": 20500, "durationMs": 60000,
         "lastPlayed": "2026-12-30T10:00:00Z"}])");
    EXPECT_EQ(nlohmann::json::parse(listed.standardOutput), expected);

    const ProcessResult text = run({"history"});
    EXPECT_EQ(text.standardOutput,
              "2026-12-30T11:00:00Z  00:00:01 / 00:00:00  a.mkv  /media/a.mkv\n"
              "2026-12-30T10:00:00Z  00:00:20 / 00:01:00  电影  btih:ABCD/0\n");

    EXPECT_EQ(run({"history", "--clear"}).exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(run({"history", "--json"}).standardOutput),
              nlohmann::json::array());
    EXPECT_EQ(run({"history", "--all"}).exitCode, 64);
}

TEST_F(HistoryCommand, NoStoreYetListsNothingAndMakesNone)
{
    const ProcessResult listed = run({"--json", "history"});
    EXPECT_EQ(listed.exitCode, 0) << listed.standardError;
    EXPECT_EQ(listed.standardOutput, "[]\n");
    EXPECT_EQ(listTree(m_folder.path()), std::vector<std::string>{"empty.ini"});
}

}  // namespace
