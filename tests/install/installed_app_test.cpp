// The staged btseeker started the way a desktop starts it: without "qd" (so through the
// relaunch), offscreen, against a world of its own, with a private runtime folder. It
// traces its steps to a log (BTSEEKER_TRACE), which is what this test watches.

#include "support/folder_watch.h"
#include "support/process_tree.h"
#include "support/run_process.h"
#include "support/sample_torrents.h"
#include "support/temp_folder.h"
#include "world/world_launcher.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using btseeker::testing::readFile;

const std::string kProgram = std::string(BTSEEKER_STAGE) + "/bin/btseeker";
// What kProgram becomes: the application in the private library folder.
const std::string kApplication = std::string(BTSEEKER_STAGE) + "/lib/btseeker/btseeker";
// A hash the shipped catalogue knows (its entry has three files) and the sample torrent's.
const std::string kMagnetHash = "d34f57f9d3ce5b7f6a84adf1968b52b9385ee109";
const std::string kTorrentHash = "8bfabc2f7cc84f553ef3743e7cd8ff54ee74baa5";

// A temporary folder with the runtime, data and config folders of a private desktop.
struct Desktop {
    Desktop()
    {
        char name[] = "/tmp/btseeker-installed-XXXXXX";
        root = mkdtemp(name);
        for (const char *sub : {"runtime", "data", "config", "world"})
            fs::create_directories(root / sub);
        chmod((root / "runtime").c_str(), 0700);
    }
    ~Desktop() { fs::remove_all(root); }

    std::vector<std::string> environment() const
    {
        return {"QT_QPA_PLATFORM=offscreen", "BTSEEKER_TRACE=1",
                "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
                "XDG_DATA_HOME=" + (root / "data").string(),
                "XDG_CONFIG_HOME=" + (root / "config").string()};
    }
    fs::path root;
};

// Waits for the log to match the pattern (bounded); the first match's groups.
std::smatch waitForLog(const fs::path &log, const std::string &pattern,
                       std::chrono::seconds timeout = 90s)
{
    const std::regex expression(pattern);
    static std::string content;
    std::smatch match;
    btseeker::testing::FolderWatch folder(log.parent_path());
    if (!folder.until(
            [&] {
                content = readFile(log);
                return std::regex_search(content, match, expression);
            },
            timeout))
        ADD_FAILURE() << "no \"" << pattern << "\" in the log:\n" << content;
    return match;
}

// The running processes of the staged application.
int runningCopies()
{
    const fs::path program = fs::canonical(kApplication);
    int count = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        count += !error && exe == program;
    }
    return count;
}

// Kills a process that is not (or no longer) this test's direct child, then reaps it:
// the process tree makes this test the sub-reaper of what its programs leave behind.
void killAndReap(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST(InstalledApp, DesktopStartsOpenTheirArgumentsInOneRunningInstance)
{
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    Desktop desktop;
    btseeker::testing::ProcessTree programs;  // whatever happens below, ended at the end

    // The world's catalogue: the shipped one plus an entry for the sample torrent.
    std::string catalogue = readFile(btseeker::world::WorldProcess::defaultDataDir() +
                                     "/catalogue.json");
    const auto entries = catalogue.find("\"entries\": [");
    ASSERT_NE(entries, std::string::npos);
    catalogue.insert(entries + 12, "\n{\"name\": \"movie.mkv\", \"size\": \"1.00 MB\", "
                                   "\"created\": \"2020-01-01\", \"hash\": \"" +
                                       kTorrentHash + "\"},");
    std::ofstream(desktop.root / "world/catalogue.json") << catalogue;
    auto world = btseeker::world::WorldProcess::start(
        btseeker::world::WorldProcess::defaultExecutable(), (desktop.root / "world").string());
    ASSERT_TRUE(world);
    const fs::path settings = desktop.root / "btseeker.ini";
    std::ofstream(settings) << "[hosts]\nmaker = " << world->hostPort() << "\ntv = "
                            << world->hostPort() << "\nvod = " << world->hostPort()
                            << "\nvodFallback = " << world->hostPort()
                            << "\naddress = " << world->hostPort() << "\n";
    const fs::path torrent = desktop.root / "a sample.torrent";
    std::ofstream(torrent, std::ios::binary) << "d4:info" << btseeker::testing::kSingleFileInfo
                                             << "e";

    // A browser hands over a whole link: display name and trackers (with ":" in them).
    const fs::path log = desktop.root / "running.log";
    const std::string link = "magnet:?xt=urn:btih:" + kMagnetHash +
                             "&dn=Nirvana&tr=udp%3A%2F%2Ftracker.example%3A80&tr=udp://t:6969";
    const pid_t starter = programs.start({kProgram, "--config", settings.string(), link},
                                         desktop.environment(), log);
    ASSERT_GT(starter, 0);
    const pid_t running = starter;
    // The relaunch replaces the process: the one started is the one that runs, with
    // "qd" first.
    EXPECT_EQ(std::stoi(waitForLog(log, R"(btseeker\[(\d+)\]: running instance)")[1]), starter);
    const std::string commandLine = readFile("/proc/" + std::to_string(starter) + "/cmdline");
    EXPECT_EQ(commandLine.substr(commandLine.find('\0') + 1, 3), std::string("qd\0", 3));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(starter) + "/exe"),
              fs::canonical(kApplication));
    waitForLog(log, R"(btseeker\[\d+\]: page 1 playing http://[^ ]*/stream/)" + kMagnetHash +
                        "/0\n");

    // A file manager hands over a file:// URI; the second start hands it on and ends
    // (runProcess waits until both of its processes have closed their output).
    const std::string uri = "file://" + desktop.root.string() + "/a%20sample.torrent";
    const auto second = btseeker::testing::runProcess(
        {kProgram, "--config", settings.string(), uri}, 60, desktop.environment());
    EXPECT_EQ(second.exitCode, 0) << second.standardError;
    EXPECT_NE(second.standardError.find("handed over"), std::string::npos)
        << second.standardError;
    waitForLog(log, R"(page 1 playing http://[^ ]*/stream/)" + kTorrentHash + "/0\n");
    EXPECT_EQ(runningCopies(), 1);

    // What is none of the kinds is refused by the running instance; nothing opens.
    const auto third = btseeker::testing::runProcess({kProgram, "ftp://host/x.mkv"}, 60,
                                                     desktop.environment());
    EXPECT_EQ(third.exitCode, 0) << third.standardError;
    waitForLog(log, R"(btseeker\[\d+\]: refused ftp://host/x\.mkv\n)");
    EXPECT_EQ(readFile(log).find("opened ftp"), std::string::npos);
    EXPECT_EQ(runningCopies(), 1);

    // A crashed instance leaves its socket behind; the next start replaces it.
    killAndReap(running);
    ASSERT_TRUE(fs::exists(desktop.root / "runtime/btseeker.socket"));
    const fs::path nextLog = desktop.root / "next.log";
    const pid_t next = programs.start({kProgram, "qd", "--config", settings.string()},
                                      desktop.environment(), nextLog);
    ASSERT_GT(next, 0);
    waitForLog(nextLog, "btseeker\\[" + std::to_string(next) + "\\]: running instance");
    struct stat socketStat {};
    ASSERT_EQ(stat((desktop.root / "runtime/btseeker.socket").c_str(), &socketStat), 0);
    EXPECT_EQ(socketStat.st_mode & 0077, 0u) << "the socket is for its owner only";
}

}  // namespace
