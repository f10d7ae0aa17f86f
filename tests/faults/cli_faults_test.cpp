// btseeker-cli as a program: the [net] section of its settings bounds a search whose sites
// hang or never stop, and neither a search nor the online-play commands leave a file in
// the temporary folder.

#include "fault_world.h"

#include "support/run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>

namespace faults {
namespace {

namespace fs = std::filesystem;
using btseeker::testing::runProcess;
using Clock = std::chrono::steady_clock;

// A private folder, removed with everything in it at the end.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "btseeker-faults-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    const fs::path &path() const { return m_path; }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path m_path;
};

class CliFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_home.path().empty());
        ASSERT_FALSE(m_tmp.path().empty());
        m_world = startWorld();
        ASSERT_TRUE(m_world) << "btseeker-world did not start";
        const std::string host = m_world->hostPort();
        m_config = (m_home.path() / "btseeker.ini").string();
        std::ofstream(m_config) << "[hosts]\nmaker = " << host << "\nvod = " << host
                                << "\nvodFallback = " << host << "\naddress = " << host
                                << "\n[play]\naddressPassPhrase = 1234567abcde\n"
                                << "[net]\nconnectTimeout = " << kConnectSeconds
                                << "\nrequestTimeout = " << kRequestSeconds
                                << "\nmaxBodyBytes = " << kBodyCap << "\n";
    }

    btseeker::testing::ProcessResult cli(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {BTSEEKER_CLI_PATH, "--config", m_config, "--json"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, 60,
                          {"TMPDIR=" + m_tmp.path().string(), "HOME=" + m_home.path().string()});
    }

    PrivateFolder m_home;  // the settings file; also HOME, so nothing else is read
    PrivateFolder m_tmp;   // TMPDIR of the command
    std::optional<btseeker::world::WorldProcess> m_world;
    std::string m_config;
};

TEST_F(CliFaults, SearchEndsWithinTheSettingsTimeOutsAndLeavesNoFile)
{
    ASSERT_TRUE(m_world->setFault(2, "silent"));
    ASSERT_TRUE(m_world->setFault(3, "endless"));
    const auto start = Clock::now();
    const auto run = cli({"search", "2016"});
    EXPECT_LT(millisecondsSince(start), (kHeldFetch + kSlack).count());
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const auto json = nlohmann::json::parse(run.standardOutput, nullptr, false);
    ASSERT_TRUE(json.is_object()) << run.standardOutput;
    // Source 3's endless answer is cut at the body cap: the hits before it are listed.
    EXPECT_EQ(json.at("failedSources"), "2");
    EXPECT_EQ(json.at("emptySources"), "");
    std::set<int> sources;
    for (const auto &result : json.at("results"))
        sources.insert(result.at("source").get<int>());
    EXPECT_EQ(sources, (std::set<int>{1, 3, 4}));
    EXPECT_TRUE(m_tmp.entries().empty());
}

TEST_F(CliFaults, OnlinePlayCommandsLeaveNoFile)
{
    const auto body = m_world->get("/_world/catalogue");
    ASSERT_TRUE(body);
    const std::string hash =
        nlohmann::json::parse(*body).at("entries").at(0).at("hash").get<std::string>();
    // The first list service fails: the fallback lists the files.
    ASSERT_TRUE(m_world->setFault("vod", "refuse"));
    const auto files = cli({"files", hash});
    EXPECT_EQ(files.exitCode, 0) << files.standardError;
    EXPECT_NE(files.standardOutput.find("\"fallback\""), std::string::npos);
    const auto resolved = cli({"resolve", hash, "0"});
    EXPECT_EQ(resolved.exitCode, 0) << resolved.standardError;
    // A trickling address service: the failure within the time-out.
    ASSERT_TRUE(m_world->setFault("address", "trickle"));
    const auto start = Clock::now();
    const auto failed = cli({"resolve", hash, "0"});
    EXPECT_LT(millisecondsSince(start), (kHeldFetch + kSlack).count());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(m_tmp.entries().empty());
}

}  // namespace
}  // namespace faults
