// Online play against the local world: btseeker-cli lists a torrent's files and resolves
// a stream address, and the stream answers range requests only with the right cookie.

#include "support/run_process.h"
#include "world/world_launcher.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using btseeker::testing::ProcessResult;
using btseeker::testing::runProcess;
using btseeker::world::WorldProcess;

constexpr int kCliTimeoutSeconds = 60;

// A settings file pointing every online-play host at the world, removed at the end.
class SettingsFile {
public:
    SettingsFile(const std::string &hostPort)
    {
        char name[] = "/tmp/playback_world_test_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        m_path = name;
        const std::string text = "[hosts]\nvod = " + hostPort + "\nvodFallback = " + hostPort +
                                 "\naddress = " + hostPort + "\n";
        m_written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
    }
    ~SettingsFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    bool ok() const { return m_written; }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    bool m_written = false;
};

struct TorrentFiles {
    std::string hash;
    std::vector<std::string> names;
};

class PlaybackWorldTest : public ::testing::Test {
protected:
    void startWorld(const std::vector<std::string> &extraArgs = {})
    {
        world = WorldProcess::start(extraArgs);
        ASSERT_TRUE(world) << "btseeker-world did not start";
        settings.emplace(world->hostPort());
        ASSERT_TRUE(settings->ok());
    }

    void SetUp() override
    {
        startWorld();
        if (HasFatalFailure())
            return;
        // A torrent of several files, one of them no video (the service marks it).
        const auto catalogue = world->get("/_world/catalogue");
        ASSERT_TRUE(catalogue);
        const auto entries = nlohmann::json::parse(*catalogue).at("entries");
        for (const auto &entry : entries) {
            if (entry.at("files").size() < 3)
                continue;
            torrent.hash = entry.at("hash").get<std::string>();
            for (const auto &file : entry.at("files"))
                torrent.names.push_back(file.at("name").get<std::string>());
            break;
        }
        ASSERT_FALSE(torrent.hash.empty()) << "no torrent of several files in the catalogue";
    }

    ProcessResult cli(const std::vector<std::string> &args) const
    {
        std::vector<std::string> argv = {BTSEEKER_CLI, "--config", settings->path(), "--json"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, kCliTimeoutSeconds);
    }

    std::optional<WorldProcess> world;
    std::optional<SettingsFile> settings;
    TorrentFiles torrent;
};

TEST_F(PlaybackWorldTest, FilesComeFromTheVideoOnDemandListThenFromTheFallback)
{
    const ProcessResult vod = cli({"files", "magnet:?xt=urn:btih:" + torrent.hash});
    ASSERT_EQ(vod.exitCode, 0) << vod.standardError;
    const auto listed = nlohmann::json::parse(vod.standardOutput);
    EXPECT_EQ(listed.at("service"), "vod");
    ASSERT_EQ(listed.at("rows").size(), torrent.names.size());
    for (std::size_t i = 0; i < torrent.names.size(); ++i) {
        const std::string row = listed.at("rows").at(i).get<std::string>();
        SCOPED_TRACE(row);
        const std::string start = std::to_string(i) + " " + torrent.names[i] + " ";
        EXPECT_EQ(row.substr(0, start.size()), start);
        EXPECT_NE(std::string("KMG").find(row.back()), std::string::npos);
        EXPECT_EQ(row.find("【"), std::string::npos);
    }

    ASSERT_TRUE(world->setFault("vod", "refuse"));
    const ProcessResult fallback = cli({"files", torrent.hash});
    ASSERT_EQ(fallback.exitCode, 0) << fallback.standardError;
    const auto fallbackListed = nlohmann::json::parse(fallback.standardOutput);
    EXPECT_EQ(fallbackListed.at("service"), "fallback");
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < torrent.names.size(); ++i)
        expected.push_back(std::to_string(i) + " " + torrent.names[i]);
    EXPECT_EQ(fallbackListed.at("rows").get<std::vector<std::string>>(), expected);

    ASSERT_TRUE(world->setFault("vodFallback", "garbage"));
    const ProcessResult failed = cli({"files", torrent.hash});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.standardError.find("读取网络资源失败，请返回重试"), std::string::npos)
        << failed.standardError;
    EXPECT_TRUE(failed.standardOutput.empty());
}

TEST_F(PlaybackWorldTest, ResolvedStreamAnswersRangesOnlyWithItsCookie)
{
    const ProcessResult resolved = cli({"resolve", torrent.hash, "1"});
    ASSERT_EQ(resolved.exitCode, 0) << resolved.standardError;
    const auto answer = nlohmann::json::parse(resolved.standardOutput);
    const std::string cookie = answer.at("cookie").get<std::string>();
    const std::string address = answer.at("address").get<std::string>();
    EXPECT_FALSE(cookie.empty());
    ASSERT_EQ(address.rfind(world->baseUrl() + "/stream/", 0), 0u) << address;

    httplib::Client client(world->baseUrl());
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(5));
    const std::string path = address.substr(world->baseUrl().size());

    const auto refused = client.Get(path.c_str(), {{"Range", "bytes=0-99"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);

    const auto part = client.Get(path.c_str(), {{"Cookie", "FTN5K=" + cookie},
                                                {"Range", "bytes=0-99"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range").rfind("bytes 0-99/", 0), 0u);
    EXPECT_EQ(part->get_header_value("Accept-Ranges"), "bytes");
    ASSERT_EQ(part->body.size(), 100u);
    EXPECT_EQ(part->body.substr(4, 4), "ftyp");  // an MP4 file

    const ProcessResult unknownIndex = cli({"resolve", torrent.hash, "999"});
    EXPECT_EQ(unknownIndex.exitCode, 1);
    EXPECT_NE(unknownIndex.standardError.find("解析失败：请重试或换个资源播放"), std::string::npos)
        << unknownIndex.standardError;
}

TEST_F(PlaybackWorldTest, AnotherPassPhraseThanTheServicesFailsTheResolution)
{
    world.reset();
    startWorld({"--pass-phrase", "7654321edcba"});
    const ProcessResult resolved = cli({"resolve", torrent.hash, "0"});
    EXPECT_EQ(resolved.exitCode, 1);
    EXPECT_NE(resolved.standardError.find("解析失败：请重试或换个资源播放"), std::string::npos)
        << resolved.standardError;
}

}  // namespace
