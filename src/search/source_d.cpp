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

}  // namespace

void parseSourceD(std::string_view page, SourceOutcomes &outcomes, const AddResult &add)
{
    const Markers &m = markers();
    constexpr std::string_view detail = "/detail/";
    constexpr std::string_view scriptEnd = "</script>";
    text::PageScan scan(page);

    const int first = scan.find(m.anchor, 1, false);
    if (first < 1) {
        outcomes.emptySources += '4';
        outcomes.statusSuffix += '4';
        outcomes.failedSources += '4';
        return;
    }

    // Bold highlight tags stay; only the span highlights go.
    const scrape::TitleRule titleRule{{"<span class=\"highlight\">", "</span>", "\r\n", " "}, true};
    scrape::forEachHit(scan, first, add, [&](int anchor, int &next) {
        int cursor = anchor;

        const int detailAt = scan.findBefore(detail, anchor, true);
        const int hashStart = detailAt < 1 ? -1 : detailAt + static_cast<int>(detail.size());
        const int quote = scan.find("\"", hashStart, true);
        std::string link(scrape::kMagnetPrefix);
        link += scrape::toGbk(scan.cut(hashStart, quote, scrape::kMaxLinkBytes));

        // A script inside the link counts only when it ends before the anchor.
        const int gt = scan.find(">", quote, true);
        int titleStart = gt < 1 ? -1 : gt + 1;
        const int script = scan.find(scriptEnd, quote, true);
        if (script > 0 && script - 1 + static_cast<int>(scriptEnd.size()) <= anchor - 1)
            titleStart = script + static_cast<int>(scriptEnd.size());

        std::string_view rawTitle;
        const int titleEnd = scan.find("</a", titleStart, true);
        if (titleEnd > 0) {
            rawTitle = scan.cut(titleStart, titleEnd, scrape::kMaxTitleBytes);
            cursor = titleEnd;
        }
        const std::string title = scrape::cleanTitle(rawTitle, titleRule);

        scrape::ResultBuilder result(4, title, std::move(link));
        result.addFiles(title);  // the title stands for the file
        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value = scrape::elementTextAfter(scan, field.pageLabel, cursor);
            result.addField(field.detailsLabel, scrape::toGbk(value));
        }

        next = scan.find(m.anchor, std::max(cursor, anchor + 1), true);
        return result.finish();
    });
}

std::string sourceDPagePath(const std::string &searchKeyword, const std::string &currentPage)
{
    return "/search/" + searchKeyword + "-first-asc-" + currentPage;
}

}  // namespace btseeker::search
