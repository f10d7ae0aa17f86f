#include "support/stub_programs.h"
#include "tools/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <unistd.h>

namespace btseeker::tools {
namespace {

using namespace std::chrono_literals;
using testing::StubFolder;

TEST(RunAndCapture, CollectsOutputAndExitStatus)
{
    StubFolder stubs;
    const std::string program = stubs.writeScript("talk", "printf '%s|' \"$@\"; exit 3");
    const auto run = runAndCapture({program, "a b", "c"}, 5s);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "a b|c|");
    EXPECT_EQ(run->exitStatus, 3);
}

TEST(RunAndCapture, CapsOutputWithoutBlockingTheProgram)
{
    StubFolder stubs;
    const std::string program = stubs.writeScript("flood", "head -c 300000 /dev/zero");
    const auto run = runAndCapture({program}, 5s, 1000);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output.size(), 1000u);
    EXPECT_EQ(run->exitStatus, 0);
}

TEST(RunAndCapture, EndsWithTheProgramEvenIfABackgroundChildKeepsTheOutputOpen)
{
    StubFolder stubs;
    const std::string program = stubs.writeScript("leave", "sleep 3 & echo handler.desktop");
    const auto begin = std::chrono::steady_clock::now();
    const auto run = runAndCapture({program}, 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "handler.desktop\n");
    EXPECT_EQ(run->exitStatus, 0);
}

TEST(RunAndCapture, MissingProgramGivesNothing)
{
    StubFolder stubs;
    EXPECT_FALSE(runAndCapture({stubs.file("absent")}, 5s));
    EXPECT_FALSE(runAndCapture({}, 5s));
}

bool gone(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

TEST(RunAndCapture, TimeOutKillsTheProgramAndItsChildren)
{
    StubFolder stubs;
    const std::string pidFile = stubs.file("sleeper.pid");
    const std::string program = stubs.writeScript(
        "hang", "sleep 30 & echo $! > '" + pidFile + ".part'; mv '" + pidFile + ".part' '"
                    + pidFile + "'; echo started; wait");
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(runAndCapture({program}, 500ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);

    const auto pidText = testing::waitForFile(pidFile, 5s);
    ASSERT_TRUE(pidText);
    const pid_t sleeper = std::stoi(*pidText);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!gone(sleeper) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(gone(sleeper));
}

TEST(StartDetached, MissingProgramIsNotStarted)
{
    StubFolder stubs;
    EXPECT_FALSE(startDetached({stubs.file("absent"), "x"}));
    EXPECT_FALSE(startDetached({}));
}

TEST(FindExecutable, ChecksPathEntriesAndExecuteBits)
{
    StubFolder stubs;
    const std::string dir = stubs.path().string();
    const std::string player = stubs.writeScript("player", "exit 0");
    std::ofstream(stubs.file("plain")) << "not a program\n";
    std::filesystem::create_directory(stubs.file("folder"));
    std::filesystem::permissions(stubs.file("folder"), std::filesystem::perms::owner_all);

    struct Case {
        const char *name;
        std::string command;
        std::string pathList;
        std::string expected;
    } cases[] = {
        {"found in a later entry", "player", "/nonexistent:" + dir, player},
        {"entry with a trailing slash", "player", dir + "/", player},
        {"not on the path", "player", "/nonexistent:/also-absent", ""},
        {"no execute bit", "plain", dir, ""},
        {"a directory", "folder", dir, ""},
        {"absolute path", player, "", player},
        {"absolute path missing", dir + "/absent", dir, ""},
        {"empty command", "", dir, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findExecutable(c.command, c.pathList), c.expected);
    }
}

TEST(FindExecutable, EmptyEntryDoesNotMeanTheCurrentFolder)
{
    StubFolder stubs;
    stubs.writeScript("player", "exit 0");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(stubs.path());
    const std::string found = findExecutable("player", ":/nonexistent:");
    std::filesystem::current_path(previous);
    EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace btseeker::tools
