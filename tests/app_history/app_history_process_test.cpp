// The desktop program's history across runs, as a user meets it: the built btseeker
// started offscreen with a private data folder and a 60-second video, watched through
// its trace log and the history store it writes.

#include "history/history_store.h"
#include "history/play_key.h"

#include "support/folder_watch.h"
#include "support/process_tree.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using btseeker::history::Store;
using btseeker::testing::FolderWatch;
using btseeker::testing::ProcessTree;
using btseeker::testing::readFile;
using btseeker::testing::TempFolder;

class AppHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *sub : {"runtime", "data", "config"})
            fs::create_directories(m_root.path() / sub);
        fs::permissions(m_root.path() / "runtime", fs::perms::owner_all);
        std::ofstream(m_root.path() / "btseeker.ini") << "";
    }

    std::string storePath() const { return m_root.str("data/btseeker/history.sqlite3"); }

    pid_t startApp(const std::string &log)
    {
        return m_programs.start({BTSEEKER_APP, "qd", "--config", m_root.str("btseeker.ini"),
                                 BTSEEKER_LONG_VIDEO},
                                {"QT_QPA_PLATFORM=offscreen", "BTSEEKER_TRACE=1",
                                 "XDG_RUNTIME_DIR=" + m_root.str("runtime"),
                                 "XDG_DATA_HOME=" + m_root.str("data"),
                                 "XDG_CONFIG_HOME=" + m_root.str("config")},
                                m_root.str(log));
    }

    // Waits (bounded) until the log matches; the match's first group.
    std::string waitForLog(const std::string &log, const std::string &pattern)
    {
        const std::regex expression(pattern);
        std::string content;
        std::smatch match;
        FolderWatch folder(m_root.path());
        const bool found = folder.until(
            [&] {
                content = readFile(m_root.path() / log);
                return std::regex_search(content, match, expression);
            },
            90s);
        if (!found) {
            ADD_FAILURE() << "no \"" << pattern << "\" in the log:\n" << content;
            return {};
        }
        return match.size() > 1 ? match[1].str() : match[0].str();
    }

    // The video's kept play once its position is at least atLeastMs, or once it is saved
    // later than savedAfterMs; woken by the store's writes. Empty when none came.
    std::optional<btseeker::history::Play> waitForSavedPlay(std::int64_t atLeastMs,
                                                           std::int64_t savedAfterMs = -1)
    {
        const std::string key = btseeker::history::localPlayKey(BTSEEKER_LONG_VIDEO);
        std::optional<btseeker::history::Play> saved;
        FolderWatch folder(fs::path(storePath()).parent_path());
        folder.until(
            [&] {
                if (!fs::exists(storePath()))
                    return false;
                saved = Store(storePath()).play(key);
                return saved && saved->positionMs >= atLeastMs
                       && saved->lastPlayedMs > savedAfterMs;
            },
            90s);
        return saved;
    }

    void kill9(pid_t pid)
    {
        ::kill(pid, SIGKILL);
        EXPECT_EQ(m_programs.waitFor(pid), 128 + SIGKILL);
    }

    TempFolder m_root;
    ProcessTree m_programs;
};

TEST_F(AppHistory, KilledAtTwentySecondsResumesNearTwentySeconds)
{
    const pid_t first = startApp("first.log");
    ASSERT_GT(first, 0);
    waitForLog("first.log", R"(page 1 playing )");
    const auto killedAt = waitForSavedPlay(20000);
    ASSERT_TRUE(killedAt);
    ASSERT_GE(killedAt->positionMs, 20000);
    kill9(first);

    const pid_t second = startApp("second.log");
    ASSERT_GT(second, 0);
    const std::string resumed = waitForLog("second.log", R"(resumed at (\d+) ms)");
    ASSERT_FALSE(resumed.empty());
    EXPECT_GE(std::stoll(resumed), 20000);
    EXPECT_LE(std::stoll(resumed), 26000);  // at most one save interval and a little more
    // And it plays on from there: the next save is past the resumed position.
    const auto next = waitForSavedPlay(0, killedAt->lastPlayedMs);
    ASSERT_TRUE(next);
    EXPECT_GE(next->positionMs, std::stoll(resumed));
    m_programs.end(second);
}

TEST_F(AppHistory, CorruptStoreIsMovedAsideAndANewOneKeepsThePlay)
{
    fs::create_directories(fs::path(storePath()).parent_path());
    std::ofstream(storePath()) << "not a database at all";
    const pid_t app = startApp("app.log");
    ASSERT_GT(app, 0);
    waitForLog("app.log", R"(was not a btseeker history[^\n]*moved to)");
    EXPECT_TRUE(waitForSavedPlay(1));
    bool asideKept = false;
    for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(storePath()).parent_path()))
        asideKept |= entry.path().filename().string().starts_with("history.sqlite3.broken-")
                     && readFile(entry.path()) == "not a database at all";
    EXPECT_TRUE(asideKept);
    m_programs.end(app);
}

TEST_F(AppHistory, ReadOnlyDataFolderLeavesTheAppPlaying)
{
    btseeker::testing::ReadOnlyFolder readOnly(m_root.str("data"));
    if (!readOnly.failure().empty())
        GTEST_SKIP() << readOnly.failure();
    const pid_t app = startApp("app.log");
    ASSERT_GT(app, 0);
    waitForLog("app.log", R"(history: history is off)");
    waitForLog("app.log", R"(page 1 playing )");
    EXPECT_EQ(fs::exists(storePath()), false);
    m_programs.end(app);
}

}  // namespace
