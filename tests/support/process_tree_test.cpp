// What a started program leaves running ends with the test: its group, the copies it
// relaunched and those it detached into a session of their own.

#include "support/process_tree.h"
#include "support/run_process.h"
#include "support/stub_programs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sstream>

namespace {

using btseeker::testing::ProcessTree;
using btseeker::testing::StubFolder;

// Starts one sleeper in its own group and one in a session of its own, prints both
// pids and ends: the shape of a program that relaunches itself or detaches a helper.
constexpr const char *kLeaver = "sleep 600 </dev/null >/dev/null 2>&1 &\necho $!\n"
                                "setsid sleep 600 </dev/null >/dev/null 2>&1 &\necho $!";

std::vector<pid_t> pidsIn(const std::string &text)
{
    std::vector<pid_t> pids;
    std::istringstream lines(text);
    for (pid_t pid = 0; lines >> pid;)
        pids.push_back(pid);
    return pids;
}

// Whether the process ends (or has ended) within the time-out; it need not be a child.
bool endsWithin(pid_t pid, int timeoutMs)
{
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd ended{fd, POLLIN, 0};
    const bool done = ::poll(&ended, 1, timeoutMs) == 1;
    ::close(fd);
    return done;
}

StubFolder *g_stubs = nullptr;
std::vector<pid_t> g_left;  // what the failing test below left running

void failWithATreeRunning()
{
    ProcessTree tree;
    const std::string log = g_stubs->file("leaver.log");
    const pid_t pid = tree.start({g_stubs->file("leaver")}, {}, log);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(tree.waitFor(pid), 0);
    g_left = pidsIn(btseeker::testing::readFile(log));
    ASSERT_EQ(g_left.size(), 2u);
    for (const pid_t left : g_left)
        ASSERT_FALSE(endsWithin(left, 0)) << "running before the test fails";
    FAIL() << "the test fails with its tree running";
}

TEST(ProcessTree, WhatAFailedTestStartedIsGoneWhenItEnds)
{
    StubFolder stubs;
    stubs.writeScript("leaver", kLeaver);
    g_stubs = &stubs;
    EXPECT_FATAL_FAILURE(failWithATreeRunning(), "the test fails with its tree running");
    g_stubs = nullptr;
    ASSERT_EQ(g_left.size(), 2u);
    for (const pid_t left : g_left) {
        EXPECT_EQ(::kill(left, 0), -1) << left << " still there";
        EXPECT_EQ(errno, ESRCH) << left << " not reaped";
    }
}

TEST(ProcessTree, RunProcessEndsWhatTheProgramLeftInItsGroup)
{
    StubFolder stubs;
    ProcessTree tree;  // the detached sleeper is handed here and ended with the tree
    const auto run = btseeker::testing::runProcess({stubs.writeScript("leaver", kLeaver)}, 60);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::vector<pid_t> left = pidsIn(run.standardOutput);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(endsWithin(left[0], 10000)) << "the sleeper in the program's group";
}

}  // namespace
