// btseeker-cli search run as a program against the local world: the host list from the
// maker's host, the four sites' pages, the statuses and the exit codes.

#include "support/run_process.h"
#include "world/world_launcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using btseeker::testing::ProcessResult;
using btseeker::testing::runProcess;
using btseeker::world::WorldProcess;
using nlohmann::json;

// Names in the world's catalogue that hold this word are listed by all four sites, more
// than one page of them.
constexpr const char *kKeywordWithHits = "1080p";

// A settings file naming the world as the maker's host; removed again at the end.
class TempSettings {
public:
    explicit TempSettings(const std::string &makerHost)
    {
        char name[] = "/tmp/btseeker-search-e2e-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        m_path = name;
        const std::string text = "[hosts]\nmaker = " + makerHost + "\n";
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        if (!written)
            m_path.clear();
    }
    ~TempSettings()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

struct SearchRun {
    ProcessResult process;
    json output;
};

SearchRun runSearch(const WorldProcess &world, const std::vector<std::string> &arguments)
{
    TempSettings settings(world.hostPort());
    EXPECT_FALSE(settings.path().empty());
    std::vector<std::string> argv{BTSEEKER_CLI_PATH, "--config", settings.path(), "--json",
                                  "search"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    SearchRun run;
    run.process = runProcess(argv, 60);
    EXPECT_FALSE(run.process.timedOut);
    run.output = json::parse(run.process.standardOutput, nullptr, false);
    EXPECT_FALSE(run.output.is_discarded()) << run.process.standardOutput
                                            << run.process.standardError;
    return run;
}

// The status line the other fields give for a search with results.
std::string finishedStatus(const json &out)
{
    return "搜索完成，共" + std::to_string(out["pageCount"].get<int>()) + "页，" +
           std::to_string(out["totalResults"].get<int>()) + "个结果 - 第" +
           out["currentPage"].get<std::string>() + "页 " + out["statusSuffix"].get<std::string>();
}

bool containsIgnoringCase(std::string text, std::string part)
{
    for (std::string *s : {&text, &part}) {
        for (char &c : *s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text.find(part) != std::string::npos;
}

class SearchEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto started = WorldProcess::start();
        if (started)
            s_world = std::make_unique<WorldProcess>(std::move(*started));
    }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override { ASSERT_TRUE(s_world) << "the local world did not start"; }

    static std::unique_ptr<WorldProcess> s_world;
};

std::unique_ptr<WorldProcess> SearchEndToEnd::s_world;

TEST_F(SearchEndToEnd, KeywordWithHits)
{
    const std::string keyword = kKeywordWithHits;
    const SearchRun run = runSearch(*s_world, {keyword});
    const json &out = run.output;
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(out["currentPage"], "1");
    EXPECT_EQ(out["failedSources"], "");
    EXPECT_GT(out["pageCount"].get<int>(), 0);
    EXPECT_EQ(out["status"], finishedStatus(out));
    EXPECT_EQ(out["searchKeyword"].get<std::string>().size(), keyword.size() * 3);

    const json &results = out["results"];
    ASSERT_FALSE(results.empty());
    int previousSource = 1;
    for (const json &result : results) {
        const std::string title = result["title"];
        SCOPED_TRACE(title);
        const int source = result["source"];
        EXPECT_GE(source, previousSource);  // sources in order
        previousSource = source;
        EXPECT_TRUE(containsIgnoringCase(title, keyword));
        EXPECT_EQ(result["link"].get<std::string>().rfind("magnet:?xt=urn:btih:", 0), 0u);
        const std::string details = result["details"];
        EXPECT_EQ(details.rfind("文件名：\r\n", 0), 0u);
        const std::string sourceLine = "\r\n\r\n文件分类：" + std::to_string(source);
        EXPECT_EQ(details.substr(details.size() - sourceLine.size()), sourceLine);
        EXPECT_TRUE(result["icon"] == 0 || result["icon"] == 1 || result["icon"] == 3);
    }
    EXPECT_EQ(previousSource, 4);
}

TEST_F(SearchEndToEnd, PageOption)
{
    const SearchRun run = runSearch(*s_world, {"--page", "2", kKeywordWithHits});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.output["currentPage"], "2");
    EXPECT_EQ(run.output["status"], finishedStatus(run.output));
}

TEST_F(SearchEndToEnd, KeywordWithoutHits)
{
    const SearchRun run = runSearch(*s_world, {"qqzzxxnothingmatches"});
    ASSERT_EQ(run.process.exitCode, 1) << run.process.standardError;
    EXPECT_EQ(run.output["status"], "未搜索到结果");
    EXPECT_EQ(run.output["currentPage"], "0");
    EXPECT_EQ(run.output["emptySources"], "1234");
    EXPECT_TRUE(run.output["results"].empty());
}

TEST(SearchEndToEndFaults, EverySourceRefusing)
{
    auto world = WorldProcess::start({"--fault", "1=refuse", "--fault", "2=refuse", "--fault",
                                      "3=refuse", "--fault", "4=refuse"});
    ASSERT_TRUE(world) << "the local world did not start";
    const SearchRun run = runSearch(*world, {kKeywordWithHits});
    ASSERT_EQ(run.process.exitCode, 2) << run.process.standardError;
    EXPECT_EQ(run.output["status"], "连接服务器失败");
    EXPECT_EQ(run.output["failedSources"], "1234");
    EXPECT_EQ(run.output["currentPage"], "0");
    EXPECT_TRUE(run.output["results"].empty());
}

TEST(SearchEndToEndFaults, NoMakerHostMeansNoSources)
{
    TempSettings settings("");
    const ProcessResult run = runProcess(
        {BTSEEKER_CLI_PATH, "--config", settings.path(), "--json", "search", "x"}, 60);
    EXPECT_EQ(run.exitCode, 2) << run.standardError;
    const json out = json::parse(run.standardOutput, nullptr, false);
    ASSERT_FALSE(out.is_discarded());
    EXPECT_EQ(out["failedSources"], "1234");
}

}  // namespace
