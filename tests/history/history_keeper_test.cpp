#include "history/history_keeper.h"

#include "support/read_only_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

using namespace btseeker::history;
using btseeker::testing::ReadOnlyFolder;
using btseeker::testing::TempFolder;

namespace {

Play at(const std::string &key, std::int64_t position)
{
    return {key, "title " + key, position, 60000, 0};
}

TEST(HistoryKeeper, ReadsItsOwnChangesAndWritesThemAllBeforeItGoes)
{
    TempFolder folder;
    const std::string path = folder.str("history.sqlite3");
    {
        Keeper keeper(path);
        ASSERT_TRUE(keeper.available()) << keeper.notice();
        for (int position = 1; position <= 200; ++position)
            keeper.savePlay(at("a", position));
        keeper.savePlay(at("b", 7));
        keeper.addKeyword("one");
        keeper.addKeyword("  ");
        keeper.addKeyword("two");
        keeper.addKeyword("one");
        // The copy in memory answers at once, whatever the worker has done.
        EXPECT_EQ(keeper.play("a")->positionMs, 200);
        EXPECT_EQ(keeper.plays().front().key, "b");
        EXPECT_EQ(keeper.keywords(), (std::vector<std::string>{"one", "two"}));
    }
    Keeper reopened(path);
    EXPECT_EQ(reopened.play("a")->positionMs, 200);
    EXPECT_GT(reopened.play("a")->lastPlayedMs, 0);
    EXPECT_EQ(reopened.plays().size(), 2u);
    EXPECT_EQ(reopened.keywords(), (std::vector<std::string>{"one", "two"}));
}

// Saves queued behind a clear are not merged across it.
TEST(HistoryKeeper, SaveAfterClearSurvivesTheClear)
{
    TempFolder folder;
    const std::string path = folder.str("history.sqlite3");
    Keeper keeper(path);
    ASSERT_TRUE(keeper.available()) << keeper.notice();
    {
        // Another connection holds the file: the worker's first write waits and
        // the rest stay queued while they are made.
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        keeper.savePlay(at("first", 1));
        keeper.savePlay(at("a", 1));
        keeper.clearPlays();
        keeper.savePlay(at("a", 2));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    keeper.waitUntilWritten();
    const std::optional<Play> kept = Store(path).play("a");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->positionMs, 2);
    EXPECT_EQ(Store(path).play("first"), std::nullopt);
}

TEST(HistoryKeeper, WorksInMemoryWithoutAStore)
{
    TempFolder folder;
    ReadOnlyFolder readOnly(folder.str());
    if (!readOnly.failure().empty())
        GTEST_SKIP() << readOnly.failure();
    Keeper keeper(folder.str("history.sqlite3"));
    EXPECT_FALSE(keeper.available());
    EXPECT_NE(keeper.notice(), "");
    keeper.savePlay(at("a", 5));
    keeper.addKeyword("word");
    keeper.waitUntilWritten();
    EXPECT_EQ(keeper.play("a")->positionMs, 5);
    EXPECT_EQ(keeper.keywords(), std::vector<std::string>{"word"});
}

// A process killed while it writes loses at most what it had not written, and
// never the store.
TEST(HistoryKeeper, KillNineKeepsTheStore)
{
    TempFolder folder;
    const std::string path = folder.str("history.sqlite3");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        Keeper keeper(path);
        for (std::int64_t position = 1;; ++position) {
            keeper.savePlay(at("a", position));
            keeper.addKeyword("k" + std::to_string(position % 80));
            if (position == 500) {
                keeper.waitUntilWritten();
                const char written = 'w';
                if (::write(pipeFds[1], &written, 1) != 1)
                    ::_exit(1);
            }
        }
    }
    ::close(pipeFds[1]);
    char written = 0;
    ASSERT_EQ(::read(pipeFds[0], &written, 1), 1);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);  // while it goes on saving
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    Store store(path);
    ASSERT_TRUE(store.available()) << store.notice();
    EXPECT_EQ(store.notice(), "");  // not moved aside
    ASSERT_TRUE(store.play("a").has_value());
    EXPECT_GE(store.play("a")->positionMs, 500);
    EXPECT_EQ(store.keywords().size(), kMaxKeywords);
}

}  // namespace
