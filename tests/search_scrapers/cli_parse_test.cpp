// btseeker-cli parse, run as a program over saved pages.

#include "sample_pages.h"
#include "support/run_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace btseeker::search::samples {
namespace {

// A page written to a private temporary file, removed again at the end.
class PageFile {
public:
    explicit PageFile(const std::string &bytes)
    {
        std::string pattern = ::testing::TempDir() + "btseeker-page-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return;
        m_path = pattern;
        const char *data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n <= 0)
                break;
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ~PageFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

testing::ProcessResult runCli(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{BTSEEKER_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // No settings file of the user's: the defaults are enough for parse.
    const std::string noSettings = ::testing::TempDir() + "no-such-btseeker.ini";
    return testing::runProcess(argv, 30, {"BTSEEKER_CONFIG=" + noSettings});
}

TEST(CliParse, JsonOfSourceAPage)
{
    const PageFile page(sourceAPage({numberedHits(2), "231"}));
    ASSERT_FALSE(page.path().empty());
    const auto run = runCli({"--json", "parse", "1", page.path()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;

    const auto json = nlohmann::json::parse(run.standardOutput);
    EXPECT_EQ(json.at("source"), 1);
    EXPECT_EQ(json.at("failed"), false);
    EXPECT_EQ(json.at("empty"), false);
    EXPECT_EQ(json.at("totalResults"), 231);
    ASSERT_EQ(json.at("results").size(), 2u);
    const auto &first = json.at("results").at(0);
    EXPECT_EQ(first.at("title"), "影片 0.mkv");
    EXPECT_EQ(first.at("icon"), 3);
    EXPECT_EQ(first.at("link"), "magnet:?xt=urn:btih:" + numberedHash(0));
    const std::string details = first.at("details");
    EXPECT_EQ(details.rfind("文件名：\r\n影片 0.mkv\r\n\r\n下载链接：", 0), 0u);
    EXPECT_TRUE(details.ends_with("\r\n\r\n文件分类：1"));
}

TEST(CliParse, OutcomeFlagsOfAnEmptyPage)
{
    const PageFile page("");
    const struct Case {
        std::string source;
        bool failed, empty;
    } cases[] = {{"1", true, false}, {"2", true, false}, {"3", true, true}, {"4", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const auto run = runCli({"parse", c.source, page.path(), "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        const auto json = nlohmann::json::parse(run.standardOutput);
        EXPECT_EQ(json.at("failed"), c.failed);
        EXPECT_EQ(json.at("empty"), c.empty);
        EXPECT_EQ(json.at("totalResults"), 0);
        EXPECT_TRUE(json.at("results").empty());
    }
}

TEST(CliParse, TextOutputShowsEachResult)
{
    const PageFile page(sourceCPage({numberedHits(2)}));
    const auto run = runCli({"parse", "3", page.path()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string &out = run.standardOutput;
    EXPECT_NE(out.find("failed: no\n"), std::string::npos);
    EXPECT_NE(out.find("title: 影片1.mkv\n"), std::string::npos);
    EXPECT_NE(out.find("link: magnet:?xt=urn:btih:" + numberedHash(1) + "\n"), std::string::npos);
    EXPECT_NE(out.find("  文件分类：3\n"), std::string::npos);
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

TEST(CliParse, TextOutputEscapesThePagesControlBytes)
{
    // A title that would retitle the terminal and forge a line, a link that clears it.
    const PageFile page("磁力搜索 <a title=\"T\x1b]0;owned\x07\nsource: 9 fake.example: "
                        "delivered\" href=\"magnet:?xt=urn:btih:AB\x1b[2J&dn=x\">");
    const auto run = runCli({"parse", "1", page.path()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string &out = run.standardOutput;
    for (const char byte : {'\x1b', '\x07', '\r'})
        EXPECT_EQ(out.find(byte), std::string::npos) << int(byte);
    EXPECT_EQ(out.find("\nsource: 9"), std::string::npos);
    EXPECT_NE(out.find("title: T\\x1b]0;owned\\x07\\x0asource: 9 fake.example: delivered\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("link: magnet:?xt=urn:btih:AB\\x1b[2J\n"), std::string::npos);
    // JSON keeps the text as it was.
    const auto json = runCli({"--json", "parse", "1", page.path()});
    EXPECT_NE(json.standardOutput.find(R"(\u001b]0;owned\u0007\nsource: 9)"), std::string::npos);
}

TEST(CliParse, BadArgumentsAndUnreadableFiles)
{
    const PageFile page("磁力搜索");
    const struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"parse", "5", page.path()}, 64},
        {{"parse", "0", page.path()}, 64},
        {{"parse", "12", page.path()}, 64},
        {{"parse", "a", page.path()}, 64},
        {{"parse", "1"}, 64},
        {{"parse", "1", page.path(), "extra"}, 64},
        {{"parse", "1", page.path() + ".missing"}, 1},
        {{"parse", "1", ::testing::TempDir()}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.standardOutput.empty());
        EXPECT_FALSE(run.standardError.empty());
    }
    const auto missing = runCli({"parse", "2", page.path() + ".missing"});
    EXPECT_NE(missing.standardError.find(page.path() + ".missing"), std::string::npos);
}

}  // namespace
}  // namespace btseeker::search::samples
