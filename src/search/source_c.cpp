// Source C: "/search/KEYWORD_ctime_PAGE.html". No page marker and no hit count.
//
// Page structure relied on (UTF-8), per hit:
//   <h3><a href="/HASH.html">NAME with <b class="highlight">kw</b></a></h3>
//   创建日期：<b>v</b> 文件大小：<b>v</b> 访问热度：<b>v</b>
// (no other "href=" between the heading link and "创建日期：").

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
    std::string anchor = scrape::pageMarker("创建日期：");
    std::array<scrape::FieldLabels, 3> fields = {{
        {scrape::pageMarker("创建日期："), charset::gbk("上传时间：")},
        {scrape::pageMarker("文件大小："), charset::gbk("文件大小：")},
        {scrape::pageMarker("访问热度："), charset::gbk("下载热度：")},
    }};
};

const Markers &markers()
{
    static const Markers m;
    return m;
}

// The emptiness test comes first: a title of spaces only ends up empty.
std::string cleanTitle(std::string_view raw)
{
    if (raw.empty())
        return titlePlaceholder();
    std::string title(raw);
    for (std::string_view tag :
         {"<span class=\"highlight\">", "</span>", "<b class=\"highlight\">", "</b>", "\r\n", " "})
        title = scrape::replaceAll(title, tag, {}, false);
    return scrape::toGbk(title);
}

}  // namespace

void parseSourceC(std::string_view page, SourceOutcomes &outcomes, const AddResult &add)
{
    const Markers &m = markers();

    int anchor = text::findInPage(page, m.anchor);
    if (anchor < 1) {
        outcomes.emptySources += '3';
        outcomes.statusSuffix += '3';
        outcomes.failedSources += '3';
        return;
    }

    for (int hits = 0; anchor > 0;) {
        int cursor = anchor;

        // The heading link's address "/HASH.html" is the last "href=" before the anchor.
        const int href = scrape::findBefore(page, "href=", anchor, true);
        const int slash = findFrom(page, "/", href, true);
        const int hashStart = slash < 1 ? -1 : slash + 1;
        const int html = findFrom(page, ".html", hashStart, true);
        std::string link(scrape::kMagnetPrefix);
        link += scrape::toGbk(cut(page, hashStart, html));

        const std::string title =
            cleanTitle(scrape::textBetween(page, ">", "</a></h3>", html, cursor));

        SearchResult result;
        result.source = 3;
        result.iconKind = iconKindOf(title);
        result.details = scrape::detailsHead(title, link);
        scrape::appendFiles(result.details, title);  // the title stands for the file

        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value = scrape::elementTextAfter(page, field.pageLabel, cursor);
            scrape::appendField(result.details, field.detailsLabel, scrape::toGbk(value));
        }
        scrape::appendSourceLine(result.details, 3);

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
