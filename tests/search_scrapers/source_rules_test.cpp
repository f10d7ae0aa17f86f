// The rules of each source's scraper, one sample page per source.

#include "parse_helpers.h"
#include "sample_pages.h"

#include <gtest/gtest.h>

namespace btseeker::search::samples {
namespace {

const std::string kHash = "0123456789abcdefABCDEF0123456789abcdef01";

TEST(SourceA, CutsLinkAtAmpersandAndCleansTitleAndFileList)
{
    SampleHit hit;
    hit.hash = kHash;
    hit.title = "影片 Movie.2016.mkv";
    hit.files = {{"影片 Movie.2016.mkv", "1.37 GB"}, {"Sample/read me.txt", "2 KB"}};
    SampleHit noisyTitle = hit;
    noisyTitle.title = "影片  href=Extra.avi";
    SampleHit emptyTitle = hit;
    emptyTitle.title = "";

    const Parsed parsed = parse(1, sourceAPage({{hit, noisyTitle, emptyTitle}, "231"}));
    ASSERT_EQ(parsed.results.size(), 3u);
    EXPECT_EQ(parsed.outcomes.totalResults, 231);
    EXPECT_EQ(parsed.outcomes.failedSources, "");
    EXPECT_EQ(parsed.outcomes.emptySources, "");

    const SearchResult &first = parsed.results[0];
    EXPECT_EQ(first.link, "magnet:?xt=urn:btih:" + kHash);
    EXPECT_EQ(utf8(first.title), "影片 Movie.2016.mkv");
    EXPECT_EQ(first.iconKind, 3);
    EXPECT_EQ(first.source, 1);
    // Spaces go from the file list before the size tag is replaced by one space.
    EXPECT_EQ(utf8(first.details),
              "文件名：\r\n影片 Movie.2016.mkv\r\n\r\n下载链接：magnet:?xt=urn:btih:" + kHash +
                  kHint +
                  "\r\n\r\n包含文件：\r\n\r\n影片Movie.2016.mkv 1.37GB\r\n\r\nSample/readme.txt 2KB"
                  "\r\n\r\n上传时间：2016-05-01\r\n\r\n文件大小：1.37 GB\r\n\r\n下载热度：321"
                  "\r\n\r\n最近下载：2016-06-02\r\n\r\n文件分类：1");

    EXPECT_EQ(utf8(parsed.results[1].title), "影片Extra.avi");
    EXPECT_EQ(utf8(parsed.results[2].title), kPlaceholder);
    EXPECT_EQ(parsed.results[2].iconKind, 1);
}

TEST(SourceA, PassesOverTheFirstLinkAfterTheFields)
{
    // Hits without their download link: the next hit's link is the one passed over.
    std::vector<SampleHit> hits = numberedHits(5);
    for (SampleHit &hit : hits)
        hit.secondLink = false;
    const Parsed parsed = parse(1, sourceAPage({hits}));
    ASSERT_EQ(parsed.results.size(), 3u);
    EXPECT_EQ(parsed.results[0].link, "magnet:?xt=urn:btih:" + numberedHash(0));
    EXPECT_EQ(parsed.results[1].link, "magnet:?xt=urn:btih:" + numberedHash(2));
    EXPECT_EQ(parsed.results[2].link, "magnet:?xt=urn:btih:" + numberedHash(4));
}

TEST(SourceB, BuildsLinkFromWikiAddressAndDecodesTitlesAndFiles)
{
    SampleHit hit;
    hit.hash = kHash;
    hit.title = "影片 <b>Movie</b> 2016.mkv";
    hit.files = {{"影片 <b>Movie</b> 2016.mkv", "1.37 GB"}, {"Sample/read me.txt", "2 KB"}};
    SampleHit slashDate = hit;
    slashDate.created = "2016/05/01";

    SourceOutcomes start;
    start.totalResults = 231;
    const Parsed parsed = parse(2, sourceBPage({{hit, slashDate}, "40"}), start);
    ASSERT_EQ(parsed.results.size(), 2u);
    EXPECT_EQ(parsed.outcomes.totalResults, 271);

    const SearchResult &first = parsed.results[0];
    EXPECT_EQ(first.link, "magnet:?xt=urn:btih:" + kHash);
    EXPECT_EQ(utf8(first.title), "影片 Movie 2016.mkv");
    EXPECT_EQ(first.iconKind, 3);
    EXPECT_EQ(utf8(first.details),
              "文件名：\r\n影片 Movie 2016.mkv\r\n\r\n下载链接：magnet:?xt=urn:btih:" + kHash +
                  kHint +
                  "\r\n\r\n包含文件：\r\n\r\n影片 Movie 2016.mkv  1.37 GB\r\nSample/read me.txt  2 KB"
                  "\r\n\r\n上传时间：2016-05-01\r\n\r\n文件大小：1.37 GB\r\n\r\n下载热度：321"
                  "\r\n\r\n最近下载：2016-06-02\r\n\r\n文件分类：2");
    // A value ends one byte before the first "/".
    EXPECT_NE(utf8(parsed.results[1].details).find("\r\n\r\n上传时间：201\r\n"), std::string::npos);
}

TEST(SourceB, CountEndIsSearchedFromThePageStart)
{
    SourceOutcomes start;
    start.totalResults = 231;
    const std::string page =
        "<p>共 9 条结果，</p>" + sourceBPage({numberedHits(1), "40"});
    EXPECT_EQ(parse(2, page, start).outcomes.totalResults, 231);
}

TEST(SourceB, HitWithoutEncodedTitleGetsPlaceholder)
{
    const std::string page =
        "<title>磁力链接</title><a href=\"/wiki/ABC.html\"><script type=\"text/javascript\">"
        "document.write(decodeURIComponent(\"\"));</script></a><ul><li>readme</li></ul>"
        "创建时间：<b>2016-05-01</b> 文件大小：<b>1 KB</b> 下载热度：<b>1</b> "
        "最近下载：<b>2016-05-02</b>";
    const Parsed parsed = parse(2, page);
    ASSERT_EQ(parsed.results.size(), 1u);
    EXPECT_EQ(parsed.results[0].link, "magnet:?xt=urn:btih:ABC");
    EXPECT_EQ(utf8(parsed.results[0].title), kPlaceholder);
}

TEST(SourceC, TakesHashFromHeadingAndStripsHighlightsAndSpaces)
{
    SampleHit hit;
    hit.hash = "0123abcdef";
    hit.title = "影片 <b class=\"highlight\">Movie</b> <SPAN class=\"highlight\">2016</span>.mkv";
    SampleHit spaces = hit;
    spaces.title = "   ";
    SampleHit empty = hit;
    empty.title = "";

    const Parsed parsed = parse(3, sourceCPage({{hit, spaces, empty}}));
    ASSERT_EQ(parsed.results.size(), 3u);
    EXPECT_EQ(parsed.outcomes.totalResults, 0);
    EXPECT_EQ(parsed.outcomes.failedSources, "");

    const SearchResult &first = parsed.results[0];
    EXPECT_EQ(first.link, "magnet:?xt=urn:btih:0123abcdef");
    EXPECT_EQ(utf8(first.title), "影片Movie2016.mkv");
    EXPECT_EQ(first.iconKind, 3);
    EXPECT_EQ(utf8(first.details),
              "文件名：\r\n影片Movie2016.mkv\r\n\r\n下载链接：magnet:?xt=urn:btih:0123abcdef" +
                  kHint +
                  "\r\n\r\n包含文件：\r\n\r\n影片Movie2016.mkv\r\n\r\n上传时间：2016-05-01"
                  "\r\n\r\n文件大小：1.37 GB\r\n\r\n下载热度：321\r\n\r\n文件分类：3");

    // The emptiness test comes before the clean-up.
    EXPECT_EQ(parsed.results[1].title, "");
    EXPECT_EQ(parsed.results[1].iconKind, 1);
    EXPECT_EQ(utf8(parsed.results[2].title), kPlaceholder);
}

TEST(SourceD, SkipsScriptInLinkAndEndsTitleAtClosingTag)
{
    const std::string script = "<script type=\"text/javascript\">document.write('<span "
                               "class=\"new\">新</span>');</script>";
    SampleHit scripted;
    scripted.hash = "ABCDEF0123";
    scripted.script = script;
    scripted.title =
        "影片 <span class=\"highlight\">Movie</span> <b class=\"highlight\">2016</b>.mkv";
    SampleHit slashed;  // no script of its own: the next hit's script lies after its anchor
    slashed.hash = "slashed";
    slashed.title = "Show.Season/All.mkv";
    SampleHit later = scripted;
    later.title = "影片 3.avi";

    const Parsed parsed = parse(4, sourceDPage({{scripted, slashed, later}}));
    ASSERT_EQ(parsed.results.size(), 3u);
    EXPECT_EQ(parsed.outcomes.failedSources, "");

    const SearchResult &first = parsed.results[0];
    EXPECT_EQ(first.link, "magnet:?xt=urn:btih:ABCDEF0123");
    // Only span highlights are removed; the bold tag stays, without its space.
    EXPECT_EQ(utf8(first.title), "影片Movie<bclass=\"highlight\">2016</b>.mkv");
    EXPECT_EQ(first.iconKind, 3);
    EXPECT_EQ(utf8(first.details),
              "文件名：\r\n" + utf8(first.title) + "\r\n\r\n下载链接：magnet:?xt=urn:btih:ABCDEF0123" +
                  kHint + "\r\n\r\n包含文件：\r\n\r\n" + utf8(first.title) +
                  "\r\n\r\n上传时间：2016-05-01\r\n\r\n下载热度：321\r\n\r\n最后下载：2016-06-02"
                  "\r\n\r\n文件大小：1.37 GB\r\n\r\n文件分类：4");

    EXPECT_EQ(utf8(parsed.results[1].title), "Show.Season/All.mkv");
    EXPECT_EQ(parsed.results[1].link, "magnet:?xt=urn:btih:slashed");
    EXPECT_EQ(utf8(parsed.results[2].title), "影片3.avi");
}

TEST(SourceD, EmptyLinkTextGetsPlaceholder)
{
    SampleHit hit;
    hit.hash = "ABC";
    const Parsed parsed = parse(4, sourceDPage({{hit}}));
    ASSERT_EQ(parsed.results.size(), 1u);
    EXPECT_EQ(utf8(parsed.results[0].title), kPlaceholder);
}

}  // namespace
}  // namespace btseeker::search::samples
