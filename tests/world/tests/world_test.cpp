// Starts the real btseeker-world and reads its pages the way the scrapers cut them.
#include "world/catalogue.h"
#include "world/gbk.h"
#include "world/play_files.h"
#include "world/site_pages.h"
#include "world/world_launcher.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace btseeker::world {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t npos = std::string::npos;

struct Hit {
    std::string hash;
    std::string title;
    std::string firstField;
    bool operator==(const Hit&) const = default;
};

std::string removeAll(std::string text, const std::string& piece)
{
    for (size_t at = text.find(piece); at != npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

std::string cut(const std::string& page, size_t from, size_t to)
{
    return from == npos || to == npos || to < from ? std::string() : page.substr(from, to - from);
}

// The four scrapers' cuts, reduced to hash, title and first field of each hit.
std::vector<Hit> cutSourceA(const std::string& page)
{
    const std::string magnet = "magnet:?xt=urn:btih:";
    std::vector<Hit> hits;
    for (size_t pos = page.find(magnet); pos != npos && hits.size() < 100;) {
        const size_t amp = page.find('&', pos);
        const size_t t = page.rfind("title=\"", amp) + 7;
        size_t cursor = page.find('"', t);
        Hit hit{cut(page, pos + magnet.size(), amp), removeAll(cut(page, t, cursor), "  href="),
                ""};
        cursor = page.find("</ul>", page.find("<li>", cursor));
        for (const char* label : {"创建时间：", "文件大小：", "下载热度：", "最近下载："}) {
            // The value starts two bytes after the first "b" behind the label, ends before "/b".
            const size_t start = page.find_first_of("bB", page.find(label, cursor)) + 2;
            cursor = page.find("/b", start) - 1;
            if (hit.firstField.empty()) hit.firstField = cut(page, start, cursor);
        }
        hits.push_back(hit);
        pos = page.find(magnet, page.find(magnet, cursor) + 1);
    }
    return hits;
}

std::vector<Hit> cutSourceB(const std::string& page)
{
    std::vector<Hit> hits;
    for (size_t pos = page.find("/wiki/"); pos != npos && hits.size() < 100;) {
        size_t cursor = page.find(".html", pos);
        Hit hit{cut(page, pos + 6, cursor), "", ""};
        const size_t p = page.find('%', cursor);
        cursor = page.find(')', p);
        hit.title = removeAll(removeAll(cut(page, p, cursor), "\""), "+");
        hit.title = removeAll(removeAll(percentDecode(hit.title), "<b>"), "</b>");
        for (const char* label : {"创建时间：", "文件大小：", "下载热度：", "最近下载："}) {
            const size_t start = page.find('>', page.find(label, cursor)) + 1;
            cursor = page.find('/', start) - 1;
            if (hit.firstField.empty()) hit.firstField = cut(page, start, cursor);
        }
        hits.push_back(hit);
        pos = page.find("/wiki/", cursor);
    }
    return hits;
}

std::vector<Hit> cutSourceC(const std::string& page)
{
    std::vector<Hit> hits;
    for (size_t anchor = page.find("创建日期："); anchor != npos && hits.size() < 100;) {
        const size_t start = page.find('/', page.rfind("href=", anchor)) + 1;
        const size_t end = page.find(".html", start);
        size_t cursor = page.find("</a></h3>", end);
        std::string title = cut(page, page.find('>', end) + 1, cursor);
        for (const char* tag : {"<b class=\"highlight\">", "</b>", " "})
            title = removeAll(title, tag);
        Hit hit{cut(page, start, end), title, ""};
        for (const char* label : {"创建日期：", "文件大小：", "访问热度："}) {
            const size_t value = page.find('>', page.find(label, cursor)) + 1;
            cursor = page.find('<', value);
            if (hit.firstField.empty()) hit.firstField = cut(page, value, cursor);
        }
        hits.push_back(hit);
        anchor = page.find("创建日期：", cursor);
    }
    return hits;
}

std::vector<Hit> cutSourceD(const std::string& page)
{
    std::vector<Hit> hits;
    for (size_t anchor = page.find("收录时间："); anchor != npos && hits.size() < 100;) {
        const size_t start = page.rfind("/detail/", anchor) + 8;
        const size_t quote = page.find('"', start);
        const size_t script = page.find("</script>", quote);
        const size_t titleStart = script < anchor ? script + 9 : page.find('>', quote) + 1;
        size_t cursor = page.find("</a", titleStart);
        std::string title = cut(page, titleStart, cursor);
        for (const char* tag : {"<span class=\"highlight\">", "</span>", " "})
            title = removeAll(title, tag);
        Hit hit{cut(page, start, quote), title, ""};
        for (const char* label : {"收录时间：", "活跃热度：", "最后活跃：", "文件大小："}) {
            const size_t value = page.find('>', page.find(label, cursor)) + 1;
            cursor = page.find('<', value);
            if (hit.firstField.empty()) hit.firstField = cut(page, value, cursor);
        }
        hits.push_back(hit);
        anchor = page.find("收录时间：", cursor);
    }
    return hits;
}

std::vector<Hit> cutSource(int source, const std::string& page)
{
    switch (source) {
    case 1: return cutSourceA(page);
    case 2: return cutSourceB(page);
    case 3: return cutSourceC(page);
    default: return cutSourceD(page);
    }
}

// What a scraper should get from the world's page, from the catalogue itself.
std::vector<Hit> expectedHits(const Catalogue& catalogue, int source, const std::string& keyword,
                              long page)
{
    std::vector<Hit> hits;
    const ResultPage result = resultPage(catalogue, source, SearchRequest{keyword, page});
    for (const auto* entry : result.hits) {
        Hit hit{entry->hash, entry->name, entry->created};
        if (source == 1)
            for (auto& c : hit.hash)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (source >= 3) hit.title = removeAll(hit.title, " ");
        hits.push_back(hit);
    }
    return hits;
}

std::string searchPath(int source, const std::string& keyword, long page)
{
    const std::string kw = percentEncodeAll(keyword), n = std::to_string(page);
    switch (source) {
    case 1: return "/cili/" + kw + "/default-" + n + ".html";
    case 2: return "/search/" + kw + "/" + n + "-1.html";
    case 3: return "/search/" + kw + "_ctime_" + n + ".html";
    default: return "/search/" + kw + "-first-asc-" + n;
    }
}

// The count a page reports: source A "<span>共找到 N 条关于", source B "<span>大约 N 条结果，".
long reportedCount(int source, const std::string& page)
{
    const std::string open = source == 1 ? "<span>共找到 " : "<span>大约 ";
    const size_t start = page.find(open);
    if (start == npos) return -1;
    return std::stol(page.substr(start + open.size()));
}

bool hasPageMarker(int source, const std::string& page)
{
    const char* markers[] = {"磁力搜索", "磁力链接", "创建日期：", "收录时间："};
    return page.find(markers[source - 1]) != npos;
}

class WorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_world = WorldProcess::start({"--slow-ms", "300", "--silent-max-sec", "20"});
        std::string error;
        s_catalogue = Catalogue::load(WorldProcess::defaultDataDir() + "/catalogue.json", error);
    }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_world) << "btseeker-world did not start";
        ASSERT_TRUE(s_catalogue);
    }
    void TearDown() override
    {
        for (const char* target : {"1", "2", "3", "4", "maker"})
            s_world->setFault(target, "normal");
        s_world->setHostCount(4);
        s_world->setAnnouncedVersion("2.7");
    }

    std::string fetch(const std::string& path, int expectedStatus = 200)
    {
        int status = 0;
        const auto body = s_world->get(path, &status);
        EXPECT_TRUE(body) << path;
        EXPECT_EQ(status, expectedStatus) << path;
        return body.value_or("");
    }

    static std::optional<WorldProcess> s_world;
    static std::optional<Catalogue> s_catalogue;
};

std::optional<WorldProcess> WorldTest::s_world;
std::optional<Catalogue> WorldTest::s_catalogue;

TEST_F(WorldTest, SearchPagesGiveTheScrapersTheCataloguesHits)
{
    struct Case {
        const char* keyword;
        long page;
        size_t sourceAHits;  // the rest follows from the catalogue
    } cases[] = {
        {"地球", 1, 3},      {"the MATRIX", 1, 1}, {"Season/All", 1, 1},
        {"动物世界", 1, 60}, {"动物世界", 2, 0},   {"2016", 1, 6},
    };
    for (const auto& c : cases) {
        for (int source = 1; source <= 4; ++source) {
            SCOPED_TRACE(std::string(c.keyword) + " page " + std::to_string(c.page) + " source " +
                         std::to_string(source));
            const std::string page = fetch(searchPath(source, c.keyword, c.page));
            const auto expected = expectedHits(*s_catalogue, source, c.keyword, c.page);
            if (source == 1) {
                EXPECT_EQ(expected.size(), c.sourceAHits);
            }
            if (source <= 2 || !expected.empty()) {
                EXPECT_TRUE(hasPageMarker(source, page));
            }
            EXPECT_EQ(cutSource(source, page), expected);
            if (source <= 2) {
                EXPECT_EQ(reportedCount(source, page),
                          static_cast<long>(s_catalogue->search(source, c.keyword).size()));
            }
        }
    }
}

TEST_F(WorldTest, KeywordWithoutMatchGivesEachSitesEmptyPage)
{
    for (const long pageNumber : {1L, 999999999999L}) {
        for (int source = 1; source <= 4; ++source) {
            SCOPED_TRACE("source " + std::to_string(source) + " page " +
                         std::to_string(pageNumber));
            const std::string page = fetch(searchPath(source, "没有这个词 zzz", pageNumber));
            EXPECT_NE(page.find("</html>"), npos);
            EXPECT_TRUE(cutSource(source, page).empty());
            EXPECT_EQ(hasPageMarker(source, page), source <= 2);
            if (source <= 2) {
                EXPECT_EQ(reportedCount(source, page), 0);
            }
        }
    }
    // A page beyond the last one of a keyword with hits: no hits, the count still there.
    const std::string page = fetch(searchPath(1, "地球", 2));
    EXPECT_TRUE(cutSourceA(page).empty());
    EXPECT_EQ(reportedCount(1, page), 3);
}

TEST_F(WorldTest, MakerFilesPointBackAtTheWorld)
{
    const auto hosts = [&] {
        std::vector<std::string> pieces;
        const std::string body = fetch("/soft/btseeker/yqdz.asp");
        for (size_t s = body.find('*') + 1, e = body.find('*', s); s != 0 && e != npos;
             s = e + 1, e = body.find('*', s))
            pieces.push_back(body.substr(s, e - s));
        return pieces;
    };
    const std::string self = s_world->hostPort();
    EXPECT_EQ(hosts(), std::vector<std::string>(4, self));
    ASSERT_TRUE(s_world->setHostCount(2));
    EXPECT_EQ(hosts(), std::vector<std::string>(2, self));

    const std::string channels = fetch("/soft/btseeker/bftd.asp");
    EXPECT_EQ(channels.substr(0, channels.find('*')), s_world->baseUrl() + "/webplay/?hash=");
    EXPECT_EQ(channels.back(), '*');

    const auto gbk = [](const char* utf8) {
        return utf8ToGbk(utf8).value();
    };
    std::string version = fetch("/soft/btseeker/bbxx.txt");
    EXPECT_NE(version.find(gbk("下载")), npos);
    EXPECT_NE(version.find(gbk("岚星全能搜v2.7")), npos);
    const std::string download = version.substr(version.rfind("http://"));
    EXPECT_EQ(download, s_world->baseUrl() + "/soft/btseeker/download.html");
    fetch(download.substr(s_world->baseUrl().size()));

    ASSERT_TRUE(s_world->setAnnouncedVersion("2.6"));
    version = fetch("/soft/btseeker/bbxx.txt");
    EXPECT_NE(version.find(gbk("岚星全能搜v2.6")), npos);
    EXPECT_EQ(version.find(gbk("岚星全能搜v2.7")), npos);
}

TEST_F(WorldTest, FaultsApplyToTheirServiceOnly)
{
    const std::pair<const char*, std::string> targets[] = {
        {"1", searchPath(1, "地球", 1)},      {"2", searchPath(2, "地球", 1)},
        {"3", searchPath(3, "地球", 1)},      {"4", searchPath(4, "地球", 1)},
        {"maker", "/soft/btseeker/yqdz.asp"},
    };
    for (const auto& [target, path] : targets) {
        SCOPED_TRACE(target);
        const std::string normal = fetch(path);
        ASSERT_TRUE(s_world->setFault(target, "refuse"));
        EXPECT_EQ(fetch(path, 503), "");
        // The other services are not touched.
        EXPECT_EQ(
            fetch(std::string(target) == "1" ? targets[1].second : targets[0].second).empty(),
            false);

        ASSERT_TRUE(s_world->setFault(target, "garbage"));
        const std::string garbage = fetch(path);
        EXPECT_EQ(garbage.size(), 8192u);
        for (int source = 1; source <= 4; ++source) EXPECT_FALSE(hasPageMarker(source, garbage));
        EXPECT_EQ(garbage.find("magnet:?xt=urn:btih:"), npos);

        ASSERT_TRUE(s_world->setFault(target, "slow"));
        const auto started = Clock::now();
        EXPECT_EQ(fetch(path), normal);
        EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(300));
    }
    EXPECT_FALSE(s_world->setFault("5", "refuse"));
    EXPECT_FALSE(s_world->setFault("1", "broken"));
}

TEST_F(WorldTest, SilentSourceNeverAnswersUntilTheModeChanges)
{
    ASSERT_TRUE(s_world->setFault(2, "silent"));
    httplib::Client client("127.0.0.1", s_world->port());
    client.set_url_encode(false);
    client.set_read_timeout(std::chrono::seconds(1));
    const auto started = Clock::now();
    EXPECT_FALSE(client.Get(searchPath(2, "地球", 1)));
    EXPECT_GE(Clock::now() - started, std::chrono::seconds(1));

    // A waiting request ends as soon as the source is switched back, with an empty 503.
    client.set_read_timeout(std::chrono::seconds(30));
    auto waiting =
        std::async(std::launch::async, [&] { return client.Get(searchPath(2, "地球", 1)); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ASSERT_TRUE(s_world->setFault(2, "normal"));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto answer = waiting.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    EXPECT_EQ(fetch(searchPath(2, "地球", 1)).empty(), false);
}

struct RawAnswer {
    std::string bytes;  // headers and body as received
    int endError = 0;   // errno of the read that ended it, 0 for an orderly close
};

// One GET on a plain socket, read until the connection ends or five seconds pass.
RawAnswer rawGet(int port, const std::string& path)
{
    RawAnswer answer;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                answer.endError = n < 0 ? errno : 0;
                break;
            }
            answer.bytes.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return answer;
}

TEST_F(WorldTest, BrokenAnswersResetTrickleRunOnOrSpoilTheText)
{
    const std::string path = searchPath(1, "地球", 1);
    const std::string normal = fetch(path);

    ASSERT_TRUE(s_world->setFault(1, "reset"));
    const RawAnswer reset = rawGet(s_world->port(), path);
    EXPECT_EQ(reset.endError, ECONNRESET);
    EXPECT_NE(reset.bytes.find("Content-Length: " + std::to_string(normal.size())), npos);
    EXPECT_LT(reset.bytes.size(), normal.size());

    // Trickling: a few bytes of the page in two seconds, then the client gives up.
    ASSERT_TRUE(s_world->setFault(1, "trickle"));
    httplib::Client client("127.0.0.1", s_world->port());
    client.set_url_encode(false);
    std::string trickled;
    const auto until = Clock::now() + std::chrono::milliseconds(2500);
    EXPECT_FALSE(client.Get(path, [&](const char* data, size_t length) {
        trickled.append(data, length);
        return Clock::now() < until;
    }));
    EXPECT_GE(trickled.size(), 2u);
    EXPECT_LE(trickled.size(), 4u);
    EXPECT_EQ(trickled, normal.substr(0, trickled.size()));

    // Endless: the page's first half, then more for as long as the client reads.
    ASSERT_TRUE(s_world->setFault(1, "endless"));
    std::string head;
    size_t received = 0;
    EXPECT_FALSE(client.Get(path, [&](const char* data, size_t length) {
        if (head.size() < normal.size() / 2) head.append(data, length);
        received += length;
        return received < 8u * 1024 * 1024;
    }));
    EXPECT_GE(received, 8u * 1024 * 1024);
    EXPECT_EQ(head.substr(0, normal.size() / 2), normal.substr(0, normal.size() / 2));

    // Invalid UTF-8 and characters outside GBK in front of every title; the hits stay.
    ASSERT_TRUE(s_world->setFault(1, "badutf8"));
    const std::string bad = "\xE4\xB8\xFF\xF0\x9F\x98\x80\xF0\xA0\x80\x80";
    auto expected = expectedHits(*s_catalogue, 1, "地球", 1);
    ASSERT_FALSE(expected.empty());
    for (auto& hit : expected) hit.title = bad + hit.title;
    EXPECT_EQ(cutSourceA(fetch(path)), expected);
    EXPECT_EQ(fetch(searchPath(2, "地球", 1)).find(bad), npos);
}

TEST(WorldProcessTest, StartupFaultsAndPromptShutdown)
{
    EXPECT_FALSE(WorldProcess::start({"--fault", "9=refuse"}));
    EXPECT_FALSE(
        WorldProcess::start(WorldProcess::defaultExecutable(), "/nonexistent/world-data"));

    auto world = WorldProcess::start({"--fault", "3=refuse", "--fault", "maker=silent"});
    ASSERT_TRUE(world);
    int status = 0;
    EXPECT_EQ(world->get(searchPath(3, "地球", 1), &status), std::string());
    EXPECT_EQ(status, 503);
    EXPECT_TRUE(world->get(searchPath(4, "地球", 1), &status));
    EXPECT_EQ(status, 200);

    // A request held by a silent service does not keep the world from ending.
    httplib::Client client("127.0.0.1", world->port());
    client.set_read_timeout(std::chrono::seconds(60));
    auto held =
        std::async(std::launch::async, [&] { return client.Get("/soft/btseeker/yqdz.asp"); });
    ASSERT_TRUE(world->waitHeld());
    const auto started = Clock::now();
    world.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(held.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(WorldAnyKeyword, EveryKeywordFillsAFirstPageAfterTheCatalogueHits)
{
    auto world = WorldProcess::start({"--any-keyword"});
    ASSERT_TRUE(world) << "btseeker-world did not start";
    std::string error;
    auto catalogue = Catalogue::load(WorldProcess::defaultDataDir() + "/catalogue.json", error);
    ASSERT_TRUE(catalogue) << error;
    for (const char* keyword : {"电影", "2024", "地球"}) {
        for (int source = 1; source <= 4; ++source) {
            SCOPED_TRACE(std::string(keyword) + " source " + std::to_string(source));
            int status = 0;
            const auto page = world->get(searchPath(source, keyword, 1), &status);
            ASSERT_TRUE(page);
            const std::vector<Hit> hits = cutSource(source, *page);
            ASSERT_EQ(hits.size(), size_t(catalogue->perPage(source)));
            // The catalogue's own hits first, in the site's order.
            const std::vector<Hit> own = expectedHits(*catalogue, source, keyword, 1);
            ASSERT_LE(own.size(), hits.size());
            EXPECT_TRUE(std::equal(own.begin(), own.end(), hits.begin()));
            for (const Hit& hit : hits) EXPECT_NE(hit.title.find(keyword), npos) << hit.title;
        }
    }
    // The same made-up hits every time.
    EXPECT_EQ(world->get(searchPath(2, "电影", 3)), world->get(searchPath(2, "电影", 3)));
}

std::string lowerHex(std::string hash)
{
    for (auto& c : hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hash;
}

TEST(WorldAnyKeyword, EachSiteListsItsOwnMadeUpMixAndEveryHitPlays)
{
    auto world = WorldProcess::start({"--any-keyword"});
    ASSERT_TRUE(world) << "btseeker-world did not start";
    const std::string keyword = "无此关键字";  // no catalogue hit: made-up hits only
    std::vector<std::vector<std::string>> lists(4);
    std::map<std::string, int> sitesListing;
    for (int source = 1; source <= 4; ++source) {
        const auto page = world->get(searchPath(source, keyword, 1));
        ASSERT_TRUE(page);
        for (const Hit& hit : cutSource(source, *page)) {
            lists[size_t(source - 1)].push_back(lowerHex(hit.hash));
            ++sitesListing[lowerHex(hit.hash)];
        }
        ASSERT_FALSE(lists[size_t(source - 1)].empty()) << "source " << source;
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(std::vector(lists[a].begin(), lists[a].begin() + 10),
                      std::vector(lists[b].begin(), lists[b].begin() + 10))
                << "sources " << a + 1 << " and " << b + 1 << " begin alike";
    const auto shared = std::count_if(sitesListing.begin(), sitesListing.end(),
                                      [](const auto& hash) { return hash.second > 1; });
    EXPECT_GT(shared, 0);
    EXPECT_LT(size_t(shared), sitesListing.size());

    // The file-list, address and stream services know every one of them.
    httplib::Client client("127.0.0.1", world->port());
    for (const auto& [hash, sites] : sitesListing) {
        SCOPED_TRACE(hash);
        const auto files = client.Get("/req_subBT/info_hash/" + hash + "/req_num/20/req_offset/0");
        ASSERT_TRUE(files);
        EXPECT_NE(files->body.find("\"file_type\":\"video\""), npos) << files->body;
        const auto stream = client.Get("/stream/" + hash + "/1",
                                       {{"Cookie", std::string("FTN5K=") + kStreamCookie}});
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->status, 200);
        EXPECT_EQ(stream->get_header_value("Content-Type"), "video/mp4");
    }
}

}  // namespace
}  // namespace btseeker::world
