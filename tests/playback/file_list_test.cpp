#include "fake_fetch.h"
#include "net/charset.h"
#include "playback/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace btseeker::playback {
namespace {

using charset::gbk;

std::string vodEntry(std::string_view nameUtf8, int index, long long size)
{
    return "{\"name\":\"" + charset::percentEncodeAll(nameUtf8) + "\",\"index\":" +
           std::to_string(index) + ",\"file_size\":" + std::to_string(size) +
           ",\"file_type\":\"video\"}";
}

std::string vodAnswer(const std::vector<std::string> &entries)
{
    std::string body = "{\"ret\":0,\"msg\":\"ok\",\"subfiles\":[";
    for (std::size_t i = 0; i < entries.size(); ++i)
        body += (i ? ",\r\n" : "\r\n") + entries[i];
    return body + "]}";
}

std::string fallbackEntry(int index, std::string_view nameUtf8)
{
    return "{\"index\": " + std::to_string(index) + ", \"name\": \"" + std::string(nameUtf8) +
           "\", \"length\": 1}";
}

std::string fallbackAnswer(const std::vector<std::string> &entries)
{
    std::string body = "{\"status\": 1, \"files\": [";
    for (std::size_t i = 0; i < entries.size(); ++i)
        body += (i ? ",\n" : "\n") + entries[i];
    return body + "]}";
}

std::vector<std::string> texts(const std::vector<FileListRow> &rows)
{
    std::vector<std::string> out;
    for (const FileListRow &row : rows)
        out.push_back(row.text);
    return out;
}

TEST(FormatSize, UnitsRoundingAndBoundaries)
{
    struct Case {
        const char *bytes;
        const char *shown;
    };
    const Case cases[] = {
        {"0", "0K"},
        {"", "0K"},
        {"1536", "1.5K"},
        {"1152", "1.13K"},  // 1.125: half away from zero
        {"1127", "1.1K"},   // 1.1005859...
        {"1048575", "1024K"},
        {"1048576", "1M"},
        {"1572864", "1.5M"},
        {"1073741823", "1024M"},
        {"1073741824", "1G"},
        {"1610612736", "1.5G"},
        {"5368709120", "5G"},  // beyond 32 bits
        {"1099511627776", "1024G"},
        {"641728512", "612M"},
        {"12e3", "0.01K"},  // the leading digits only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(formatSize(c.bytes), c.shown);
    }
}

TEST(ScanVodList, RowsOfIndexNameAndSizeInAnswerOrder)
{
    const std::string answer = vodAnswer({vodEntry("流浪地球 第01集.mkv", 0, 1536),
                                          vodEntry("readme.txt", 7, 1048576)});
    std::vector<std::string> sunk;
    const auto rows =
        scanVodList(answer, [&](const FileListRow &row) { sunk.push_back(row.text); });

    const std::vector<std::string> expected = {"0 " + gbk("流浪地球 第01集.mkv") + " 1.5K",
                                               "7 readme.txt 1M"};
    EXPECT_EQ(texts(rows), expected);
    EXPECT_EQ(sunk, expected);
    EXPECT_EQ(rows[1].index, "7");
    EXPECT_EQ(rows[1].name, "readme.txt");
    EXPECT_EQ(rows[1].size, "1M");
}

TEST(ScanVodList, FieldsLoseSpacesQuotesColonsAndLineBreaks)
{
    const std::string answer = "{\"name\":\"a%20b.mp4\",\"index\": \r\n 12 ,\"file_size\":\r\n"
                               " \"2048\" ,\"x\":1}";
    EXPECT_EQ(texts(scanVodList(answer)), std::vector<std::string>{"12 a b.mp4 2K"});
}

TEST(ScanLists, MarksOfUnservedEntriesAreRemoved)
{
    const std::string vod = vodAnswer({vodEntry("【无效链接】片名.mp4", 0, 2048),
                                       vodEntry("片名2【处理中,请等待】.mp4", 1, 2048)});
    EXPECT_EQ(texts(scanVodList(vod)),
              (std::vector<std::string>{"0 " + gbk("片名.mp4") + " 2K",
                                        "1 " + gbk("片名2.mp4") + " 2K"}));

    const std::string fallback = fallbackAnswer(
        {fallbackEntry(0, "片名【无效链接】.mp4"), fallbackEntry(1, "【处理中,请等待】片名2.mp4")});
    EXPECT_EQ(texts(scanFallbackList(fallback)),
              (std::vector<std::string>{"0 " + gbk("片名.mp4"), "1 " + gbk("片名2.mp4")}));
}

TEST(ScanLists, AThousandEntriesAreReadAndNoMoreThanAsked)
{
    std::vector<std::string> vodEntries, fallbackEntries;
    for (int i = 0; i < 1001; ++i) {
        vodEntries.push_back(vodEntry("file" + std::to_string(i) + ".mp4", i, 1024));
        fallbackEntries.push_back(fallbackEntry(i, "file" + std::to_string(i) + ".mp4"));
    }
    const auto vodRows = scanVodList(vodAnswer(vodEntries));
    ASSERT_EQ(vodRows.size(), 1000u);
    EXPECT_EQ(vodRows.front().text, "0 file0.mp4 1K");
    EXPECT_EQ(vodRows.back().text, "999 file999.mp4 1K");

    const auto fallbackRows = scanFallbackList(fallbackAnswer(fallbackEntries));
    ASSERT_EQ(fallbackRows.size(), 999u);
    EXPECT_EQ(fallbackRows.back().text, "998 file998.mp4");
}

TEST(ScanLists, EveryTruncationOfAnAnswerEndsWithinItsEntries)
{
    const std::string vod = vodAnswer({vodEntry("a.mp4", 0, 1536), vodEntry("b.mp4", 1, 1536)});
    const std::string fallback =
        fallbackAnswer({fallbackEntry(0, "a.mp4"), fallbackEntry(1, "b")});
    for (std::size_t length = 0; length <= vod.size(); ++length) {
        SCOPED_TRACE("vod cut at " + std::to_string(length));
        EXPECT_LE(scanVodList(std::string_view(vod).substr(0, length)).size(), 2u);
    }
    for (std::size_t length = 0; length <= fallback.size(); ++length) {
        SCOPED_TRACE("fallback cut at " + std::to_string(length));
        EXPECT_LE(scanFallbackList(std::string_view(fallback).substr(0, length)).size(), 2u);
    }
    // Markers without any delimiter after them: one row each, fields empty.
    EXPECT_EQ(texts(scanVodList("name name")), (std::vector<std::string>{"  0K", "  0K"}));
    EXPECT_EQ(texts(scanFallbackList("index\": 5")), std::vector<std::string>{" "});
}

TEST(ScanLists, RowTextsNeverHoldANul)
{
    using namespace std::string_literals;
    // The fallback answer is scanned as bytes: a piece ends at its NUL.
    EXPECT_EQ(texts(scanFallbackList("{\"index\": 0, \"name\": \"a.mp\0x\"}"s)),
              std::vector<std::string>{"0 a.mp"});
    EXPECT_EQ(texts(scanFallbackList("{\"index\": 0\0 9, \"name\": \"a\"}"s)),
              std::vector<std::string>{"0 a"});
    // The video-on-demand answer is read as text: it ends at its first NUL.
    EXPECT_EQ(texts(scanVodList(vodAnswer({vodEntry("a.mp4", 0, 1536)}) + "\0"s +
                                vodEntry("b.mp4", 1, 1536))),
              std::vector<std::string>{"0 a.mp4 1.5K"});
}

TEST(ScanLists, AnswersWithoutEntriesGiveNoRows)
{
    for (const char *answer : {"", "{\"ret\":-1,\"msg\":\"not found\",\"subfiles\":[]}",
                               "<html><body>502 Bad Gateway</body></html>"}) {
        SCOPED_TRACE(answer);
        EXPECT_TRUE(scanVodList(answer).empty());
        EXPECT_TRUE(scanFallbackList(answer).empty());
    }
}

class FileListLookupTest : public ::testing::Test {
protected:
    static constexpr const char *kHash = "0123456789ABCDEF0123456789ABCDEF01234567";

    FileListLookupTest()
    {
        settings.vodHost = "vod.test";
        settings.vodFallbackHost = "fallback.test:8080";
    }

    std::string vodUrl() const
    {
        return std::string("http://vod.test/req_subBT/info_hash/") + kHash +
               "/req_num/1000/req_offset/0";
    }
    std::string fallbackUrl() const
    {
        return std::string("http://fallback.test:8080/80/bts.php?url=") + kHash +
               "&o=/req_num/999/req_offset/0";
    }

    FileListOutcome run(const RowSink &sink = {}, const std::atomic<bool> *cancel = nullptr)
    {
        return runFileListLookup(kHash, settings, services.fetch(), sink, cancel);
    }

    config::Settings settings;
    FakeFetch services;
};

TEST_F(FileListLookupTest, VideoOnDemandListIsUsedWhenItListsEntries)
{
    services.answers[vodUrl()] = vodAnswer({vodEntry("a.mp4", 0, 1536)});
    const FileListOutcome outcome = run();
    EXPECT_EQ(outcome.service, FileListService::Vod);
    EXPECT_EQ(texts(outcome.rows), std::vector<std::string>{"0 a.mp4 1.5K"});
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(services.asked, std::vector<std::string>{vodUrl()});
}

TEST_F(FileListLookupTest, FallbackListsEntriesWithoutSizesWhenTheFirstListsNothing)
{
    services.answers[vodUrl()] = vodAnswer({});
    services.answers[fallbackUrl()] = fallbackAnswer({fallbackEntry(0, "a.mp4"),
                                                      fallbackEntry(1, "b.mkv")});
    std::vector<std::string> sunk;
    const FileListOutcome outcome = run([&](const FileListRow &row) { sunk.push_back(row.text); });
    EXPECT_EQ(outcome.service, FileListService::Fallback);
    EXPECT_STREQ(serviceName(outcome.service), "fallback");
    EXPECT_EQ(sunk, (std::vector<std::string>{"0 a.mp4", "1 b.mkv"}));
    EXPECT_EQ(services.asked, (std::vector<std::string>{vodUrl(), fallbackUrl()}));

    PlaybackState state;
    state.currentEntryRow = 4;
    EXPECT_TRUE(finishFileListLookup(state, outcome));
    EXPECT_EQ(state.currentEntryRow, 0);
    EXPECT_EQ(state.entryIndexText, "1");
    EXPECT_EQ(state.entryNameText, "b.mkv");
}

TEST_F(FileListLookupTest, BothServicesFailingEndsInTheFailurePath)
{
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "no answers" : "no hosts");
        if (!configured)
            settings = {};
        services.asked.clear();
        const FileListOutcome outcome = run();
        EXPECT_EQ(outcome.service, FileListService::None);
        EXPECT_TRUE(outcome.rows.empty());
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->text, gbk("读取网络资源失败，请返回重试"));
        EXPECT_EQ(outcome.failure->caption, gbk("解析错误"));
        EXPECT_EQ(services.asked.size(), configured ? 2u : 0u);

        PlaybackState state;
        state.lookupBusy = state.openPending = true;
        EXPECT_FALSE(finishFileListLookup(state, outcome));
        EXPECT_FALSE(state.lookupBusy);
        EXPECT_FALSE(state.openPending);  // nothing will be opened
    }
}

TEST_F(FileListLookupTest, CancelledLookupPassesNoFurtherRows)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back(vodEntry("f.mp4", i, 1));
    services.answers[vodUrl()] = vodAnswer(entries);
    std::atomic<bool> cancel{false};
    int sunk = 0;
    const FileListOutcome outcome = run(
        [&](const FileListRow &) {
            if (++sunk == 3)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(sunk, 3);

    PlaybackState state;
    state.lookupBusy = true;
    EXPECT_FALSE(finishFileListLookup(state, outcome));
    EXPECT_TRUE(state.lookupBusy);  // left to the lookup that replaced this one
}

TEST(FileListLookup, BeginTakesTheHashItIsGivenAndMarksTheLookupBusy)
{
    PlaybackState state;
    state.currentEntryRow = 4;
    EXPECT_EQ(beginFileListLookup(state, "FIRSTHASH"), "FIRSTHASH");
    EXPECT_TRUE(state.lookupBusy);
    EXPECT_TRUE(state.openPending);
    EXPECT_EQ(state.currentEntryRow, 0);
    EXPECT_EQ(beginFileListLookup(state, "SECONDHASH"), "SECONDHASH");
    EXPECT_EQ(state.lookupHash, "SECONDHASH");

    // No hash: the lookup fails without asking anyone.
    EXPECT_EQ(beginFileListLookup(state, ""), "");
    FakeFetch services;
    config::Settings settings;
    settings.vodHost = settings.vodFallbackHost = "vod.test";
    EXPECT_TRUE(runFileListLookup("", settings, services.fetch()).failure);
    EXPECT_TRUE(services.asked.empty());
}

TEST(FileListLookup, HashStaysOneValueInsideTheRequestAddresses)
{
    EXPECT_EQ(vodListUrl("h", "AB/../x?y#z"),
              "http://h/req_subBT/info_hash/AB%2F%2E%2E%2Fx%3Fy%23z/req_num/1000/req_offset/0");
    EXPECT_EQ(fallbackListUrl("h", "AB&o=1"),
              "http://h/80/bts.php?url=AB%26o%3D1&o=/req_num/999/req_offset/0");
    EXPECT_EQ(vodListUrl("", "AB"), "");
}

}  // namespace
}  // namespace btseeker::playback
