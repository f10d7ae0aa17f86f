// Source B: "/search/KEYWORD/PAGE-1.html".
//
// Page structure relied on (UTF-8):
//   ... 磁力链接 ...  <span>大约 40 条结果， ...
//   per hit:
//     <a href="/wiki/HASH.html"><script type="text/javascript">
//       document.write(decodeURIComponent("%E4%B8%AD"+"%20a.mkv"));</script></a>
//     <ul><li><script ...>document.write(decodeURIComponent("..."));</script>
//       <span class="lightColor">size</span></li>...</ul>
//     创建时间：<b>v</b> 文件大小：<b>v</b> 下载热度：<b>v</b> 最近下载：<b>v</b>
// Titles and file names are percent-encoded UTF-8; the clean-ups work on the
// UTF-8 text and the percent-decoder converts the result to GBK once.

#include "search/scrapers.h"

#include "net/charset.h"
#include "net/text.h"
#include "search/scrape_page.h"

#include <array>

namespace btseeker::search {

namespace {

using scrape::replaceAll;

struct Markers {
    std::string pageCheck = scrape::pageMarker("磁力链接");
    std::string countStart = scrape::pageMarker("<span>大约 ");
    std::string countEnd = scrape::pageMarker(" 条结果，");
    std::array<scrape::FieldLabels, 4> fields = {{
        {scrape::pageMarker("创建时间："), charset::gbk("上传时间：")},
        {scrape::pageMarker("文件大小："), charset::gbk("文件大小：")},
        {scrape::pageMarker("下载热度："), charset::gbk("下载热度：")},
        {scrape::pageMarker("最近下载："), charset::gbk("最近下载：")},
    }};
};

const Markers &markers()
{
    static const Markers m;
    return m;
}

// Bold keyword highlights, removed from the decoded GBK text.
std::string removeBold(std::string gbk)
{
    gbk = text::replace(gbk, "<b>");
    return text::replace(gbk, "</b>");
}

std::string decodeTitle(std::string_view cleaned)
{
    return removeBold(charset::percentDecode(cleaned, true));
}

std::string cleanFileList(std::string_view raw)
{
    std::string files = replaceAll(raw, "\r\n");
    files = replaceAll(files, "</span>");
    files = replaceAll(files, "</li>");
    files = replaceAll(files, "</script>");
    files = replaceAll(files, "<span class=\"lightColor\">", " ");
    files = replaceAll(files, "<script type=\"text/javascript\">");
    files = replaceAll(files, "document.write(decodeURIComponent(");
    files = replaceAll(files, ")");
    files = replaceAll(files, ";");
    files = replaceAll(files, "<li>", "\r\n");
    files = replaceAll(files, "\"");
    files = replaceAll(files, "+");
    return removeBold(charset::percentDecode(files, true));
}

}  // namespace

void parseSourceB(std::string_view page, SourceOutcomes &outcomes, const AddResult &add)
{
    const Markers &m = markers();
    constexpr std::string_view wiki = "/wiki/";
    text::PageScan scan(page);

    if (scan.find(m.pageCheck, 1, false) < 1) {
        outcomes.failedSources += '2';
        return;
    }

    // The end of the count is searched from the top of the page, not from its start.
    const int countAt = scan.find(m.countStart, 1, false);
    const int countStart = countAt < 1 ? -1 : countAt + static_cast<int>(m.countStart.size());
    const int countEnd = scan.find(m.countEnd, 1, false);
    outcomes.totalResults = saturatingAdd(outcomes.totalResults,
                                          text::toInteger(scrape::cut(page, countStart, countEnd)));

    const int first = scan.find(wiki, 1, false);
    if (first < 1) {
        outcomes.emptySources += '2';
        outcomes.statusSuffix += '2';
    }

    const scrape::TitleRule titleRule{{"\"", "+"}, false, false, decodeTitle};
    scrape::forEachHit(scan, first, add, [&](int pos, int &next) {
        const int hashStart = pos + static_cast<int>(wiki.size());
        int cursor = hashStart;

        const int html = scan.find(".html", hashStart, true);
        std::string link(scrape::kMagnetPrefix);
        if (html > 0) {
            link += scrape::toGbk(scan.cut(hashStart, html, scrape::kMaxLinkBytes));
            cursor = html;
        }

        // The title runs from its first "%" to the ")" closing the script call.
        std::string_view rawTitle;
        const int percent = scan.find("%", cursor, true);
        const int paren = scan.find(")", percent, true);
        if (paren > 0) {
            rawTitle = scan.cut(percent, paren, scrape::kMaxTitleBytes);
            cursor = paren;
        }
        scrape::ResultBuilder result(2, scrape::cleanTitle(rawTitle, titleRule), std::move(link));

        const std::string_view rawFiles =
            scan.between("<li>", "</ul>", cursor, cursor, scrape::kMaxFileListBytes, true);
        result.addFiles(cleanFileList(rawFiles));

        // Each value runs from the ">" after its label up to, not including, the byte
        // before the next "/" (the "<" of "</b>").
        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value =
                scrape::valueBeforeClose(scan, field.pageLabel, ">", 1, "/", cursor);
            result.addField(field.detailsLabel, scrape::toGbk(value));
        }

        next = scan.find(wiki, cursor, true);
        return result.finish();
    });
}

std::string sourceBPagePath(const std::string &searchKeyword, const std::string &currentPage)
{
    return "/search/" + searchKeyword + "/" + currentPage + "-1.html";
}

}  // namespace btseeker::search
