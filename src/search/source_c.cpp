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

}  // namespace

void parseSourceC(std::string_view page, SourceOutcomes &outcomes, const AddResult &add)
{
    const Markers &m = markers();
    text::PageScan scan(page);

    const int first = scan.find(m.anchor, 1, false);
    if (first < 1) {
        outcomes.emptySources += '3';
        outcomes.statusSuffix += '3';
        outcomes.failedSources += '3';
        return;
    }

    // The emptiness test comes first: a title of spaces only ends up empty.
    const scrape::TitleRule titleRule{
        {"<span class=\"highlight\">", "</span>", "<b class=\"highlight\">", "</b>", "\r\n", " "},
        true};
    scrape::forEachHit(scan, first, add, [&](int anchor, int &next) {
        int cursor = anchor;

        // The heading link's address "/HASH.html" is the last "href=" before the anchor.
        const int href = scan.findBefore("href=", anchor, true);
        const int slash = scan.find("/", href, true);
        const int hashStart = slash < 1 ? -1 : slash + 1;
        const int html = scan.find(".html", hashStart, true);
        std::string link(scrape::kMagnetPrefix);
        link += scrape::toGbk(scan.cut(hashStart, html, scrape::kMaxLinkBytes));

        const std::string title = scrape::cleanTitle(
            scan.between(">", "</a></h3>", html, cursor, scrape::kMaxTitleBytes, true), titleRule);

        scrape::ResultBuilder result(3, title, std::move(link));
        result.addFiles(title);  // the title stands for the file
        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value = scrape::elementTextAfter(scan, field.pageLabel, cursor);
            result.addField(field.detailsLabel, scrape::toGbk(value));
        }

        next = scan.find(m.anchor, std::max(cursor, anchor + 1), true);
        return result.finish();
    });
}

std::string sourceCPagePath(const std::string &searchKeyword, const std::string &currentPage)
{
    return "/search/" + searchKeyword + "_ctime_" + currentPage + ".html";
}

}  // namespace btseeker::search
