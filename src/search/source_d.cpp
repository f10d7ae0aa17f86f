// Source D: "/search/KEYWORD-first-asc-PAGE". No page marker and no hit count.
//
// Page structure relied on (UTF-8), per hit:
//   <a href="/detail/HASH"><script>...</script>NAME <span class="highlight">kw</span></a>
//   收录时间：<b>v</b> 活跃热度：<b>v</b> 最后活跃：<b>v</b> 文件大小：<b>v</b>
// The script inside the link is optional. The title ends at the link's "</a".

#include "search/scrapers.h"

#include "net/charset.h"
#include "net/text.h"
#include "search/scrape_page.h"

#include <algorithm>
#include <array>

namespace btseeker::search {

namespace {

using scrape::cut;
using scrape::findFrom;

struct Markers {
    std::string anchor = scrape::pageMarker("收录时间：");
    std::array<scrape::FieldLabels, 4> fields = {{
        {scrape::pageMarker("收录时间："), charset::gbk("上传时间：")},
        {scrape::pageMarker("活跃热度："), charset::gbk("下载热度：")},
        {scrape::pageMarker("最后活跃："), charset::gbk("最后下载：")},
        {scrape::pageMarker("文件大小："), charset::gbk("文件大小：")},
    }};
};

const Markers &markers()
{
    static const Markers m;
    return m;
}

// Bold highlight tags stay; only the span highlights go.
std::string cleanTitle(std::string_view raw)
{
    if (raw.empty())
        return titlePlaceholder();
    std::string title(raw);
    for (std::string_view tag : {"<span class=\"highlight\">", "</span>", "\r\n", " "})
        title = scrape::replaceAll(title, tag, {}, false);
    return scrape::toGbk(title);
}

}  // namespace

void parseSourceD(std::string_view page, SourceOutcomes &outcomes, const AddResult &add)
{
    const Markers &m = markers();
    constexpr std::string_view detail = "/detail/";
    constexpr std::string_view scriptEnd = "</script>";

    int anchor = text::findInPage(page, m.anchor);
    if (anchor < 1) {
        outcomes.emptySources += '4';
        outcomes.statusSuffix += '4';
        outcomes.failedSources += '4';
        return;
    }

    for (int hits = 0; anchor > 0;) {
        int cursor = anchor;

        const int detailAt = scrape::findBefore(page, detail, anchor, true);
        const int hashStart = detailAt < 1 ? -1 : detailAt + static_cast<int>(detail.size());
        const int quote = findFrom(page, "\"", hashStart, true);
        std::string link(scrape::kMagnetPrefix);
        link += scrape::toGbk(cut(page, hashStart, quote));

        // A script inside the link counts only when it ends before the anchor; the
        // search is confined to the bytes before the anchor, which gives the same answer.
        const int gt = findFrom(page, ">", quote, true);
        int titleStart = gt < 1 ? -1 : gt + 1;
        const int script = findFrom(page.substr(0, static_cast<std::size_t>(anchor - 1)),
                                    scriptEnd, quote, true);
        if (script > 0)
            titleStart = script + static_cast<int>(scriptEnd.size());

        std::string_view rawTitle;
        const int titleEnd = findFrom(page, "</a", titleStart, true);
        if (titleEnd > 0) {
            rawTitle = cut(page, titleStart, titleEnd);
            cursor = titleEnd;
        }
        const std::string title = cleanTitle(rawTitle);

        SearchResult result;
        result.source = 4;
        result.iconKind = iconKindOf(title);
        result.details = scrape::detailsHead(title, link);
        scrape::appendFiles(result.details, title);  // the title stands for the file

        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value = scrape::elementTextAfter(page, field.pageLabel, cursor);
            scrape::appendField(result.details, field.detailsLabel, scrape::toGbk(value));
        }
        scrape::appendSourceLine(result.details, 4);

        result.title = title;
        result.link = std::move(link);
        if (!add(std::move(result)))
            return;

        const int next = findFrom(page, m.anchor, std::max(cursor, anchor + 1), true);
        anchor = next > anchor ? next : -1;

        if (++hits >= kMaxHitsPerPage)
            break;
    }
}

}  // namespace btseeker::search
