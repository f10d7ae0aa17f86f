#include "support/run_process.h"
#include "support/sample_torrents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace btseeker::testing;

namespace {

constexpr int kTimeoutSeconds = 30;

class InfohashCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/btseeker-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_config = write("empty.ini", "");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string &name, const std::string &bytes)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A FIFO nobody writes to: opening it for reading blocks unless done without waiting.
    std::string fifo(const std::string &name)
    {
        const std::string path = m_dir + "/" + name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    // The CLI with an empty settings file, so the developer's own is not read.
    ProcessResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {BTSEEKER_CLI, "--config", m_config});
        return runProcess(args, kTimeoutSeconds);
    }

    std::string m_dir;
    std::string m_config;
};

TEST_F(InfohashCommand, PrintsTheHash)
{
    const struct {
        const char *name;
        std::string file;
        std::string hash;
    } cases[] = {
        {"single.torrent", "d8:announce13:http://t/a/b/4:info" + kSingleFileInfo + "e",
         kSingleFileHash},
        {"multi.torrent", "d4:info" + kMultiFileInfo + "13:creation datei1700000000ee",
         kMultiFileHash},
        {"trailing bytes.torrent", "d4:info" + kSingleFileInfo + "e\0\xff junk"s,
         kSingleFileHash},
        {"never closes.torrent", "d4:info" + kSingleFileInfo + "3:key", kSingleFileHash},
        {"fault after info.torrent", "d4:info" + kMultiFileInfo + "3:badx", kMultiFileHash},
        {"-dash; $(touch x) `a` 'q'.torrent", "d4:info" + kSingleFileInfo + "e",
         kSingleFileHash},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run({"infohash", "--", write(c.name, c.file)});
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.hash + "\n");
        EXPECT_EQ(result.standardError, "");
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/x"));
}

TEST_F(InfohashCommand, OptionsMayFollowTheCommand)
{
    const std::string path = write("a.torrent", "d4:info" + kSingleFileInfo + "e");
    const ProcessResult result = runProcess(
        {BTSEEKER_CLI, "infohash", path, "--json", "--config", m_config}, kTimeoutSeconds);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(nlohmann::json::parse(result.standardOutput),
              nlohmann::json({{"infoHash", kSingleFileHash}}));
}

TEST_F(InfohashCommand, FailsWithOneLineReason)
{
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"no info", write("noinfo.torrent", "d8:announce3:urle")},
        {"info without value", write("novalue.torrent", "d4:infoe")},
        {"over-long string", write("long.torrent", "d4:infod4:name99:xee")},
        {"not bencode", write("text.torrent", "hello")},
        {"empty", write("empty.torrent", "")},
        {"missing file", m_dir + "/absent.torrent"},
        {"directory", m_dir},
        {"FIFO without a writer", fifo("pipe.torrent")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run({"infohash", c.path});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardOutput, "");
        ASSERT_FALSE(result.standardError.empty());
        EXPECT_EQ(result.standardError.find('\n'), result.standardError.size() - 1);
    }
}

TEST_F(InfohashCommand, UsageErrorsExit64)
{
    const std::vector<std::string> cases[] = {
        {"infohash"},
        {"infohash", "a", "b"},
        {"infohash", "--bogus"},
        {"--bogus", "infohash", "x"},
        {"nosuchcommand"},
        {},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProcessResult result = run(args);
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_NE(result.standardError.find("usage"), std::string::npos);
    }
    // --config without its file.
    const ProcessResult result = runProcess({BTSEEKER_CLI, "infohash", "--config"}, 30);
    EXPECT_EQ(result.exitCode, 64);
}

TEST_F(InfohashCommand, HelpListsTheCommands)
{
    for (const char *flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const ProcessResult result = runProcess({BTSEEKER_CLI, flag}, kTimeoutSeconds);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.standardOutput.find("usage: btseeker-cli"), std::string::npos);
        EXPECT_NE(result.standardOutput.find("\n  infohash FILE "), std::string::npos);
        EXPECT_NE(result.standardOutput.find("the scraper of source 1..4 "), std::string::npos);
        EXPECT_EQ(result.standardError, "");
    }
}

TEST_F(InfohashCommand, ParseTakesTheNumberOfASourceOfTheTable)
{
    const std::string page = write("page.html", "<html></html>");
    for (const char *source : {"0", "5", "12", "a"}) {
        SCOPED_TRACE(source);
        const ProcessResult result = run({"parse", source, page});
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_NE(result.standardError.find("SOURCE must be 1, 2, 3 or 4, not"), std::string::npos)
            << result.standardError;
    }
    const ProcessResult last = run({"--json", "parse", "4", page});
    EXPECT_EQ(last.exitCode, 0) << last.standardError;
    EXPECT_EQ(nlohmann::json::parse(last.standardOutput).at("source").get<int>(), 4);
}

TEST_F(InfohashCommand, FifosAndDevicesNeverBlockOrRunOn)
{
    const std::string page = fifo("page.html");
    const std::string torrent = write("a.torrent", "d4:info" + kSingleFileInfo + "e");
    const ProcessResult config =
        runProcess({BTSEEKER_CLI, "--config", fifo("c.ini"), "infohash", torrent}, kTimeoutSeconds);
    EXPECT_EQ(config.exitCode, 0);
    EXPECT_NE(config.standardError.find("not a regular file"), std::string::npos);
    // A saved page may be a pipe: without a writer it is an empty page.
    const ProcessResult parsed = run({"--json", "parse", "1", page});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.standardError;
    EXPECT_TRUE(nlohmann::json::parse(parsed.standardOutput).at("failed").get<bool>());
    // An endless device stops at the body limit of fetched pages.
    const std::string small = write("small.ini", "[net]\nmaxBodyBytes = 4096\n");
    const ProcessResult endless =
        runProcess({BTSEEKER_CLI, "--config", small, "parse", "1", "/dev/zero"}, kTimeoutSeconds);
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_NE(endless.standardError.find("larger than 4 KiB"), std::string::npos);
}

TEST_F(InfohashCommand, SettingsProblemsAreWarnings)
{
    const std::string config =
        write("bad.ini", "[net]\nconnectTimeout = soon\nstray\n[\x1b]2;owned\x07]\n");
    const std::string path = write("a.torrent", "d4:info" + kSingleFileInfo + "e");
    const ProcessResult result =
        runProcess({BTSEEKER_CLI, "--config", config, "infohash", path}, kTimeoutSeconds);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, kSingleFileHash + "\n");
    EXPECT_NE(result.standardError.find(config + ":2: warning: "), std::string::npos);
    EXPECT_NE(result.standardError.find(config + ":3: warning: "), std::string::npos);
    // Bytes of the file reach the terminal escaped.
    EXPECT_NE(result.standardError.find("[\\x1b]2;owned\\x07]"), std::string::npos);
    EXPECT_EQ(result.standardError.find('\x1b'), std::string::npos);
}

}  // namespace
