// Source A: "/cili/KEYWORD/default-PAGE.html".
//
// Page structure relied on (UTF-8):
//   ... 磁力搜索 ...  <span>共找到 231 条关于 ...
//   per hit:
//     <a title="NAME" href="magnet:?xt=urn:btih:HASH&dn=...">...</a>
//     <ul><li>file name <span class="lightColor">size</span></li>...</ul>
//     创建时间：<b>v</b> 文件大小：<b>v</b> 下载热度：<b>v</b> 最近下载：<b>v</b>
//     <a href="magnet:?xt=urn:btih:HASH&dn=...">  (second link, passed over)

#include "search/scrapers.h"

#include "net/charset.h"
#include "net/text.h"
#include "search/scrape_page.h"

#include <algorithm>
#include <array>

namespace btseeker::search {

namespace {

using scrape::cut;
using scrape::findBefore;
using scrape::findFrom;

struct Markers {
    std::string pageCheck = scrape::pageMarker("磁力搜索");
    std::string countStart = scrape::pageMarker("<span>共找到 ");
    std::string countEnd = scrape::pageMarker(" 条关于");
    std::string titleAttribute = "title=\"";
    std::string hrefNoise = "  href=";
    std::string lightColorTag = "<spanclass=\"lightColor\">";  // as it reads once spaces are gone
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

std::string cleanTitle(std::string_view raw, const Markers &m)
{
    std::string title = scrape::replaceAll(raw, m.hrefNoise);
    title = scrape::replaceAll(title, "\"");
    return title.empty() ? titlePlaceholder() : scrape::toGbk(title);
}

std::string cleanFileList(std::string_view raw, const Markers &m)
{
    std::string files = scrape::replaceAll(raw, " ");
    files = scrape::replaceAll(files, "\r\n");
    files = scrape::replaceAll(files, "</span>");
    files = scrape::replaceAll(files, "</li>");
    files = scrape::replaceAll(files, m.lightColorTag, " ");
    files = scrape::replaceAll(files, "<li>", "\r\n\r\n");
    return scrape::toGbk(files);
}

}  // namespace

void parseSourceA(std::string_view page, SourceOutcomes &outcomes, const AddResult &add)
{
    const Markers &m = markers();
    constexpr std::string_view magnet = scrape::kMagnetPrefix;

    if (text::findInPage(page, m.pageCheck) < 1) {
        outcomes.failedSources += '1';
        return;
    }

    const int countAt = text::findInPage(page, m.countStart);
    const int countStart = countAt < 1 ? -1 : countAt + static_cast<int>(m.countStart.size());
    const int countEnd = findFrom(page, m.countEnd, countStart, false);
    outcomes.totalResults = text::toInteger(cut(page, countStart, countEnd));

    int pos = text::findInPage(page, magnet);
    if (pos < 1) {
        outcomes.emptySources += '1';
        outcomes.statusSuffix += '1';
    }

    for (int hits = 0; pos > 0;) {
        int cursor = pos;

        const int amp = findFrom(page, "&", pos, true);
        const std::string link = scrape::toGbk(cut(page, pos, amp));

        // The last title attribute before the link's "&".
        std::string_view rawTitle;
        const int titleAt = findBefore(page, m.titleAttribute, amp, true);
        if (titleAt > 0) {
            const int titleStart = titleAt + static_cast<int>(m.titleAttribute.size());
            const int quote = findFrom(page, "\"", titleStart, true);
            if (quote > 0) {
                rawTitle = cut(page, titleStart, quote);
                cursor = quote;
            }
        }
        const std::string title = cleanTitle(rawTitle, m);

        SearchResult result;
        result.source = 1;
        result.iconKind = iconKindOf(title);
        result.details = scrape::detailsHead(title, link);

        const std::string_view rawFiles =
            scrape::textBetween(page, "<li>", "</ul>", cursor, cursor);
        scrape::appendFiles(result.details, cleanFileList(rawFiles, m));

        // Each value sits between "<b>" and "</b>" after its label: it starts two bytes
        // after the "b" and ends before the "<" of "/b".
        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value =
                scrape::valueBeforeClose(page, field.pageLabel, "b", 2, "/b", cursor);
            scrape::appendField(result.details, field.detailsLabel, scrape::toGbk(value));
        }
        scrape::appendSourceLine(result.details, 1);

        result.title = title;
        result.link = link;
        if (!add(std::move(result)))
            return;

        // The first link after the fields is the hit's second link: pass it over.
        const int passedOver = findFrom(page, magnet, std::max(cursor, pos + 1), true);
        const int next = findFrom(page, magnet, passedOver < 1 ? -1 : passedOver + 1, true);
        pos = next > pos ? next : -1;

        if (++hits >= kMaxHitsPerPage)
            break;
    }
}

}  // namespace btseeker::search
