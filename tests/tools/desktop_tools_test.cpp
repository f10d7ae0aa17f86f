#include "support/stub_programs.h"
#include "zombie_children.h"
#include "tools/desktop_tools.h"

#include "tools/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace btseeker::tools {
namespace {

using namespace std::chrono_literals;
using testing::StubFolder;

// A link meant to break out of any shell it might pass through.
std::string hostileLink(const StubFolder &stubs)
{
    const std::string mark = stubs.file("ran");
    // No white space (a link with some is refused); a shell would still split at ${IFS}.
    return "magnet:?xt=urn:btih:0123456789ABCDEF&dn=a\"b\"'c';touch${IFS}" + mark +
           "1;$(touch${IFS}" + mark + "2)`touch${IFS}" + mark + "3`|touch${IFS}" + mark +
           "4&\\";
}

bool anyInjectedCommandRan(const StubFolder &stubs)
{
    for (int i = 1; i <= 4; ++i) {
        if (std::filesystem::exists(stubs.file("ran" + std::to_string(i))))
            return true;
    }
    return false;
}

// xdg-mime stub answering the magnet query with `answer` and exiting with `status`.
std::string writeXdgMime(const StubFolder &stubs, const std::string &answer, int status = 0)
{
    return stubs.writeScript(
        "xdg-mime", "[ \"$*\" = 'query default x-scheme-handler/magnet' ] || exit 9\n"
                    "printf '" + answer + "'\nexit " + std::to_string(status));
}

TEST(ThunderDetection, ComparesTheMagnetHandlerWithThePrefix)
{
    struct Case {
        const char *name;
        std::string answer;
        int status;
        std::string prefix;
        bool installed;
    } cases[] = {
        {"prefix matches", "xunlei-thunder.desktop\\n", 0, "xunlei", true},
        {"whole name as prefix", "xunlei.desktop\\n", 0, "xunlei.desktop", true},
        {"other handler", "transmission-gtk.desktop\\n", 0, "xunlei", false},
        {"prefix case differs", "Xunlei.desktop\\n", 0, "xunlei", false},
        {"no handler", "", 0, "xunlei", false},
        {"only a line break", "\\n", 0, "", false},
        {"empty prefix, any handler", "org.qbittorrent.desktop\\n", 0, "", true},
        {"query failed", "xunlei.desktop\\n", 1, "xunlei", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StubFolder stubs;
        ToolCommands commands;
        commands.xdgMime = writeXdgMime(stubs, c.answer, c.status);
        commands.magnetHandlerPrefix = c.prefix;
        EXPECT_EQ(isThunderInstalled(commands), c.installed);
    }
}

TEST(ThunderDetection, MissingOrHangingXdgMimeMeansNotInstalled)
{
    StubFolder stubs;
    ToolCommands commands;
    commands.xdgMime = stubs.file("absent");
    EXPECT_FALSE(isThunderInstalled(commands));

    commands.xdgMime = stubs.writeScript("xdg-mime", "exec sleep 30");
    commands.queryTimeout = 300ms;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(isThunderInstalled(commands));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

TEST(PlayerDetection, LooksForThePlayerCommandOnThePath)
{
    StubFolder stubs;
    const std::string player = stubs.writeScript("player", "exit 0");
    ToolCommands commands;
    commands.playerCommand = "player";
    commands.searchPath = "/nonexistent:" + stubs.path().string();
    EXPECT_TRUE(isPlayerInstalled(commands));
    commands.searchPath = "/nonexistent";
    EXPECT_FALSE(isPlayerInstalled(commands));
    commands.playerCommand = player;
    EXPECT_TRUE(isPlayerInstalled(commands));
    commands.playerCommand = "";
    EXPECT_FALSE(isPlayerInstalled(commands));
}

class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_commands.xdgMime = writeXdgMime(m_stubs, "transmission-gtk.desktop\\n");
        m_commands.xdgOpen = m_stubs.writeRecorder("xdg-open");
        m_stubs.writeRecorder("player");
        m_commands.playerCommand = "player";
        m_commands.searchPath = m_stubs.path().string();
    }

    // Every argument the stub got.
    std::vector<std::string> received(const std::string &stub)
    {
        return m_stubs.waitForArguments(stub, 5s).value_or(std::vector<std::string>{"(none)"});
    }

    StubFolder m_stubs;
    ToolCommands m_commands;
};

TEST_F(HandOver, HostileLinkReachesHandlerAndPlayerIntactAsOneArgument)
{
    const std::string link = hostileLink(m_stubs);
    ASSERT_TRUE(openWithMagnetHandler(m_commands, link));
    ASSERT_TRUE(startPlayerWith(m_commands, link));
    EXPECT_EQ(received("xdg-open"), std::vector{link});
    EXPECT_EQ(received("player"), std::vector{link});
    EXPECT_FALSE(anyInjectedCommandRan(m_stubs));
    EXPECT_TRUE(testing::waitUntilNoZombies(5s));
}

TEST_F(HandOver, BrowserGetsTheAddress)
{
    const std::string page = "http://127.0.0.1:1/download?a=1&b='2'";
    ASSERT_TRUE(openInBrowser(m_commands, page));
    EXPECT_EQ(received("xdg-open"), std::vector{page});
}

TEST_F(HandOver, RefusesWhatIsNotAMagnetLinkOrWebAddress)
{
    // White space or a control byte would split the link for the program receiving it.
    for (const std::string link :
         {"", "file:///etc/passwd", "--help", "/usr/bin/id", "magnet:?xt=urn:btih:AB --x",
          "magnet:?xt=urn:btih:AB\r\nx", "magnet:?xt=urn:btih:AB\x1b[2J", "magnet:?xt=urn:btih:\x7f"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(openWithMagnetHandler(m_commands, link));
        EXPECT_FALSE(startPlayerWith(m_commands, link));
    }
    for (const std::string address :
         {"", "magnet:?xt=urn:btih:AB", "file:///etc/passwd", "-x", "http://a/ b", "http://a/\nb"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(openInBrowser(m_commands, address));
    }
    EXPECT_TRUE(startPlayerWith(m_commands, "MAGNET:?xt=urn:btih:AB"));
    EXPECT_EQ(received("player"), std::vector<std::string>{"MAGNET:?xt=urn:btih:AB"});
}

TEST_F(HandOver, MissingPlayerOrHandlerIsNotStarted)
{
    const std::string link = "magnet:?xt=urn:btih:AB";
    m_commands.searchPath = "/nonexistent";
    EXPECT_FALSE(startPlayerWith(m_commands, link));
    m_commands.xdgOpen = m_stubs.file("absent");
    EXPECT_FALSE(openWithMagnetHandler(m_commands, link));
}

TEST_F(HandOver, ThisProgramIsNeverThePlayer)
{
    m_stubs.writeRecorder("btseeker");
    m_commands.playerCommand = "btseeker";
    EXPECT_FALSE(isPlayerInstalled(m_commands));
    EXPECT_FALSE(startPlayerWith(m_commands, "magnet:?xt=urn:btih:AB"));
    EXPECT_FALSE(m_stubs.recorded("btseeker"));
}

// A desktop of its own: private XDG data and config folders in which the real xdg-mime
// makes a desktop entry the magnet default.
class PrivateDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
            if (const char *value = std::getenv(name))
                m_saved.emplace_back(name, value);
            ::unsetenv(name);
        }
        std::filesystem::create_directories(m_stubs.path() / "data/applications");
        std::filesystem::create_directories(m_stubs.path() / "config");
        ::setenv("XDG_DATA_HOME", m_stubs.file("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_stubs.file("config").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", m_stubs.file("none").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", m_stubs.file("none").c_str(), 1);
        m_commands.xdgOpen = m_stubs.writeRecorder("xdg-open");
    }
    void TearDown() override
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS"})
            ::unsetenv(name);
        for (const auto &[name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    // Writes the entry (at file below applications/, the id's own name when empty, after
    // the text before) and makes it the magnet default with xdg-mime.
    void makeMagnetDefault(const std::string &entry, const std::string &exec,
                           const std::string &file = {}, const std::string &before = {})
    {
        const std::filesystem::path path =
            m_stubs.path() / "data/applications" / (file.empty() ? entry : file);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << before << "[Desktop Entry]\nType=Application\nName=x\nExec="
                            << exec << "\nMimeType=x-scheme-handler/magnet;\n";
        const auto run = runAndCapture(
            {"xdg-mime", "default", entry, "x-scheme-handler/magnet"}, 10s);
        ASSERT_TRUE(run && run->exitStatus == 0) << "xdg-mime default failed";
        // xdg-mime names a default in a vendor folder by its file name alone.
        const std::string reported = magnetHandler(m_commands);
        ASSERT_TRUE(reported == entry || reported == path.filename()) << reported;
    }

    StubFolder m_stubs;
    ToolCommands m_commands;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(PrivateDesktop, ThisProgramAsMagnetHandlerIsNoDownloadManagerAndGetsNoLink)
{
    struct Case {
        const char *entry;
        const char *exec;
        bool isThisProgram;
        const char *file = "";    // below applications/; the entry's name when empty
        const char *before = "";  // text before the [Desktop Entry] group
    } cases[] = {
        {"org.btseeker.btseeker.desktop", "btseeker %U", true},
        {"org.btseeker.btseeker.desktop", "other-program %U", true},  // the name is ours
        {"btseeker.desktop", "btseeker %U", true},  // an entry of an older install
        {"my-seeker.desktop", "/opt/seeker/bin/btseeker %U", true},
        {"quoted.desktop", "\"/opt/my apps/btseeker\" %U", true},
        {"thunder.desktop", "thunder %U", false},
        {"near.desktop", "btseeker-cli search", false},
        {"btseeker.desktop", "other-program %U", true},  // the older install's name
        // What the desktop runs is behind env, in a vendor folder, in the entry's group.
        {"env.desktop", "env FOO=1 btseeker %u", true},
        {"env-options.desktop", "env -i -u HOME LANG=C /usr/bin/btseeker %U", true},
        {"env-near.desktop", "env FOO=1 btseeker-cli search", false},
        {"vendor-seeker.desktop", "btseeker %U", true, "vendor/seeker.desktop"},
        {"action-first.desktop", "btseeker %U", true, "",
         "[Desktop Action new]\nName=n\nExec=thunder --new\n\n"},
        {"action-ours.desktop", "thunder %U", false, "",
         "[Desktop Action new]\nName=n\nExec=btseeker --new\n\n"},
    };
    const std::string link = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry + std::string(" ") + c.exec);
        makeMagnetDefault(c.entry, c.exec, c.file, c.before);
        m_commands.magnetHandlerPrefix = "";
        EXPECT_EQ(isThunderInstalled(m_commands), !c.isThisProgram);
        m_commands.magnetHandlerPrefix = c.entry;
        EXPECT_EQ(isThunderInstalled(m_commands), !c.isThisProgram);
        EXPECT_EQ(openWithMagnetHandler(m_commands, link), !c.isThisProgram);
        if (c.isThisProgram)
            EXPECT_FALSE(m_stubs.recorded("xdg-open"));  // it was never started
        else
            EXPECT_EQ(m_stubs.waitForArguments("xdg-open", 5s), std::vector{link});
        std::filesystem::remove(m_stubs.file("xdg-open.args"));
        std::filesystem::remove(m_stubs.path() / "data/applications" / (*c.file ? c.file : c.entry));
    }
    EXPECT_TRUE(testing::waitUntilNoZombies(5s));
}

}  // namespace
}  // namespace btseeker::tools
