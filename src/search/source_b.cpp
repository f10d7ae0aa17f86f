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

using scrape::cut;
using scrape::findFrom;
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

std::string cleanTitle(std::string_view raw)
{
    if (raw.empty())
        return titlePlaceholder();
    std::string title = replaceAll(raw, "\"");
    title = replaceAll(title, "+");
    return removeBold(charset::percentDecode(title, true));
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

    if (text::findInPage(page, m.pageCheck) < 1) {
        outcomes.failedSources += '2';
        return;
    }

    // The end of the count is searched from the top of the page, not from its start.
    const int countAt = text::findInPage(page, m.countStart);
    const int countStart = countAt < 1 ? -1 : countAt + static_cast<int>(m.countStart.size());
    const int countEnd = text::findInPage(page, m.countEnd);
    outcomes.totalResults += text::toInteger(cut(page, countStart, countEnd));

    int pos = text::findInPage(page, wiki);
    if (pos < 1) {
        outcomes.emptySources += '2';
        outcomes.statusSuffix += '2';
    }

    for (int hits = 0; pos > 0;) {
        const int hashStart = pos + static_cast<int>(wiki.size());
        int cursor = hashStart;

        const int html = findFrom(page, ".html", hashStart, true);
        std::string link(scrape::kMagnetPrefix);
        if (html > 0) {
            link += scrape::toGbk(cut(page, hashStart, html));
            cursor = html;
        }

        // The title runs from its first "%" to the ")" closing the script call.
        std::string_view rawTitle;
        const int percent = findFrom(page, "%", cursor, true);
        const int paren = findFrom(page, ")", percent, true);
        if (paren > 0) {
            rawTitle = cut(page, percent, paren);
            cursor = paren;
        }
        const std::string title = cleanTitle(rawTitle);

        SearchResult result;
        result.source = 2;
        result.iconKind = iconKindOf(title);
        result.details = scrape::detailsHead(title, link);

        const std::string_view rawFiles =
            scrape::textBetween(page, "<li>", "</ul>", cursor, cursor);
        scrape::appendFiles(result.details, cleanFileList(rawFiles));

        // Each value runs from the ">" after its label up to, not including, the byte
        // before the next "/" (the "<" of "</b>").
        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value =
                scrape::valueBeforeClose(page, field.pageLabel, ">", 1, "/", cursor);
            scrape::appendField(result.details, field.detailsLabel, scrape::toGbk(value));
        }
        scrape::appendSourceLine(result.details, 2);

        result.title = title;
        result.link = std::move(link);
        if (!add(std::move(result)))
            return;

        const int next = findFrom(page, wiki, cursor, true);
        pos = next > pos ? next : -1;

        if (++hits >= kMaxHitsPerPage)
            break;
    }
}

}  // namespace btseeker::search
