// btseeker-cli search run as a program against the local world: the host list from the
// maker's host, the four sites' pages, the statuses and the exit codes.

#include "support/run_process.h"
#include "world/world_launcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <map>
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
    explicit TempSettings(const std::string &makerHost, const std::string &more = {})
    {
        char name[] = "/tmp/btseeker-search-e2e-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        m_path = name;
        const std::string text = "[hosts]\nmaker = " + makerHost + "\n" + more;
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

SearchRun runSearch(const WorldProcess &world, const std::vector<std::string> &arguments,
                    const std::string &moreSettings = {})
{
    TempSettings settings(world.hostPort(), moreSettings);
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

TEST_F(SearchEndToEnd, SameTorrentOnSeveralSitesNamesItsFirstRow)
{
    // The catalogue's entries are listed by every site under the same hash.
    const SearchRun run = runSearch(*s_world, {kKeywordWithHits});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    const json &results = run.output["results"];
    std::map<std::string, int> firstRowOf;
    int grouped = 0;
    for (int i = 0; i < int(results.size()); ++i) {
        std::string link = results[i]["link"];
        for (char &c : link)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const int first = firstRowOf.emplace(link, i).first->second;
        const json &sameAs = results[i]["sameAs"];
        if (sameAs.is_null()) {
            EXPECT_EQ(first, i) << i;
            continue;
        }
        EXPECT_EQ(sameAs.get<int>(), first) << i;
        ++grouped;
    }
    EXPECT_GT(grouped, 0);
    // A row alone has null; the first row of a group names itself.
    for (const auto &[link, first] : firstRowOf) {
        const json &sameAs = results[first]["sameAs"];
        EXPECT_TRUE(sameAs.is_null() || sameAs.get<int>() == first) << link;
    }
}

TEST(SearchEndToEndFaults, SourcesReportWhatEachFetchCameTo)
{
    auto world = WorldProcess::start({"--fault", "1=refuse", "--fault", "2=trickle", "--fault",
                                      "3=notfound", "--fault", "4=reset", "--silent-max-sec",
                                      "20"});
    ASSERT_TRUE(world) << "the local world did not start";
    const SearchRun run = runSearch(*world, {"2016"}, "[net]\nrequestTimeout = 2\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    const json &sources = run.output["sources"];
    ASSERT_EQ(sources.size(), 4u) << run.output.dump(1);
    std::map<int, int> hits;
    for (const json &result : run.output["results"])
        ++hits[result["source"].get<int>()];
    const struct {
        const char *outcome;
        int httpStatus;
        std::string reasonStart;
    } expected[] = {
        {"failed", 503, "server answered 503"},   // refused with an empty answer
        {"failed", 200, "time-out after 2 s"},    // a byte a second
        {"delivered", 404, "server answered 404"},  // the page, with status 404
        {"delivered", 200, "cut short after "},   // half the page, then a reset
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sources[i].dump());
        EXPECT_EQ(sources[i]["source"], i + 1);
        EXPECT_EQ(sources[i]["host"], world->hostPort());
        EXPECT_EQ(sources[i]["outcome"], expected[i].outcome);
        EXPECT_EQ(sources[i]["httpStatus"], expected[i].httpStatus);
        EXPECT_EQ(sources[i]["reason"].get<std::string>().rfind(expected[i].reasonStart, 0), 0u);
        EXPECT_EQ(sources[i]["hits"], hits[i + 1]);
        EXPECT_GE(sources[i]["ms"].get<long long>(), 0);
    }
    EXPECT_EQ(sources[0]["bytes"], 0);
    EXPECT_GT(sources[3]["hits"].get<int>(), 0);  // the hits in the half that arrived
    const std::string reason = sources[3]["reason"];
    EXPECT_EQ(reason, "cut short after " + std::to_string(sources[3]["bytes"].get<long long>()) +
                          " bytes");
    EXPECT_EQ(run.output["failedSources"], "12");
}

TEST(SearchEndToEndFaults, PlainTextHasOneLinePerSource)
{
    auto world = WorldProcess::start({"--fault", "2=refuse"});
    ASSERT_TRUE(world) << "the local world did not start";
    TempSettings settings(world->hostPort());
    const ProcessResult run =
        runProcess({BTSEEKER_CLI_PATH, "--config", settings.path(), "search", "2016"}, 60);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string host = world->hostPort();
    for (const std::string &line :
         {"source: 来源 1 " + host + ": delivered, HTTP 200, ",
          "source: 来源 2 " + host + ": failed, HTTP 503, 0 bytes, 0 hits, "}) {
        EXPECT_NE(run.standardOutput.find("\n" + line), std::string::npos)
            << line << "\n" << run.standardOutput;
    }
    EXPECT_NE(run.standardOutput.find(" ms, server answered 503\n"), std::string::npos);
}

TEST(SearchEndToEndFaults, IPv6WorldIsSearched)
{
    auto world = WorldProcess::start({"--host", "::1"});
    ASSERT_TRUE(world) << "the local world did not start on ::1";
    ASSERT_EQ(world->hostPort().rfind("[::1]:", 0), 0u);
    const SearchRun run = runSearch(*world, {kKeywordWithHits});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.output["failedSources"], "");
    EXPECT_FALSE(run.output["results"].empty());
    for (const json &source : run.output["sources"])
        EXPECT_EQ(source["host"], world->hostPort());
}

TEST(SearchEndToEndFaults, ParallelFetchingGivesTheSameOutputApartFromTimes)
{
    // Source 1 answers last, so in parallel the later pages arrive before it.
    auto world = WorldProcess::start({"--slow-ms", "300", "--fault", "1=slow"});
    ASSERT_TRUE(world) << "the local world did not start";
    json outputs[2];
    for (const bool parallel : {false, true}) {
        SearchRun run = runSearch(*world, {kKeywordWithHits},
                                  std::string("[search]\nparallelSources = ") +
                                      (parallel ? "true" : "false") + "\n");
        ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
        for (json &source : run.output["sources"])
            source.erase("ms");
        outputs[parallel] = std::move(run.output);
    }
    EXPECT_FALSE(outputs[0]["results"].empty());
    EXPECT_EQ(outputs[0].dump(), outputs[1].dump());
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
