// btseeker-cli peer-files and peer-fetch against a local seeder: the JSON keys, a
// fetched file byte for byte, and one line with exit 1 for each kind of failure.

#include "support/run_process.h"
#include "support/temp_folder.h"
#include "swarm_world/local_seeder.h"
#include "swarm_world/made_torrents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace {

using namespace btseeker::testing;
namespace fs = std::filesystem;

class PeerCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder.path() / "content");
        m_bytes = patternBytes(700 * 1000, 11);
        writeFile(m_folder.path() / "content" / "film.mkv", m_bytes);
        m_torrent = makeTorrent(m_folder.path() / "content", "film.mkv", TorrentKind::V1,
                                16 * 1024, {}, m_folder.path() / "film.torrent");
        m_seeder.seed(m_torrent.torrentFile, m_torrent.contentFolder);
        m_link = magnetLink(m_torrent.infoHash,
                            {"x.pe=127.0.0.1:" + std::to_string(m_seeder.port())});
        // The local seeder answers at once; only the torrent nobody has waits out its
        // time-out, which is short so that the test is.
        for (const auto &[name, seconds] : {std::pair{"settings.ini", "60"}, {"impatient.ini", "2"}})
            writeFile(m_folder.path() / name,
                      "[peers]\ncacheFolder = " + m_folder.str("cache")
                          + "\ndht = false\nlocalDiscovery = false\nportMapping = false\n"
                            "metadataTimeout = "
                          + seconds + "\n");
    }

    ProcessResult run(std::vector<std::string> args, const char *settings = "settings.ini")
    {
        args.insert(args.begin(), {BTSEEKER_CLI, "--config", m_folder.str(settings)});
        return runProcess(args, 120);
    }

    TempFolder m_folder;
    std::string m_bytes;
    MadeTorrent m_torrent;
    LocalSeeder m_seeder;
    std::string m_link;
};

TEST_F(PeerCommands, FilesListsTheTorrentAsJson)
{
    for (const std::string &link : {m_link, m_torrent.torrentFile.string()}) {
        SCOPED_TRACE(link);
        const ProcessResult result = run({"--json", "peer-files", link});
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const auto json = nlohmann::ordered_json::parse(result.standardOutput);
        EXPECT_EQ(json.dump(), nlohmann::ordered_json({{"infoHash", m_torrent.infoHash},
                                                       {"name", "film.mkv"},
                                                       {"files",
                                                        {{{"index", 0},
                                                          {"path", "film.mkv"},
                                                          {"size", m_bytes.size()}}}}})
                                   .dump());
    }
}

TEST_F(PeerCommands, FetchWritesTheWholeFileAndLeavesNoCache)
{
    const std::string out = m_folder.str("out.mkv");
    const ProcessResult result = run({"peer-fetch", m_link, "--file", "0", "--out", out});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(readFile(out) == m_bytes);
    EXPECT_NE(result.standardError.find("100% (700000 of 700000 bytes)"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(fs::is_empty(m_folder.path() / "cache"));
}

TEST_F(PeerCommands, FailuresEndWithOneLine)
{
    const std::string out = m_folder.str("out.mkv");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
        bool fullCacheDisk = false;  // every write to the cache's copy is refused as no room
    } cases[] = {
        {{"peer-files", "magnet:?xt=urn:btih:nothex"}, 1, "not a magnet link"},
        {{"peer-files", magnetLink(std::string(40, 'C'), {})}, 1, "no metadata from the peers within 2 seconds"},
        {{"peer-fetch", m_link, "--file", "1", "--out", out}, 1, "no file 1 in the torrent"},
        {{"peer-fetch", m_link, "--file", "0", "--out", m_folder.str("missing/out.mkv")}, 1, "cannot make"},
        {{"peer-fetch", m_link, "--file", "0"}, 64, "--file and --out are needed"},
        {{"peer-fetch", m_link, "--file", "x", "--out", out}, 64, "--file takes"},
        {{"peer-fetch", m_link, "--file", "0", "--out", out}, 1, "the disk of the cache folder is full", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.says);
        if (c.fullCacheDisk) {
            fs::create_directories(m_folder.path() / "cache" / m_torrent.infoHash);
            fs::create_symlink("/dev/full", m_folder.path() / "cache" / m_torrent.infoHash / "film.mkv");
        }
        const bool nobodyHasIt = c.says.starts_with("no metadata");
        const ProcessResult result = run(c.args, nobodyHasIt ? "impatient.ini" : "settings.ini");
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.standardError.find(c.says), std::string::npos) << result.standardError;
        if (c.exitCode == 1) {
            EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
        }
    }
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
