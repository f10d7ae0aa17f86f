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
    text::PageScan scan(page);

    if (scan.find(m.pageCheck, 1, false) < 1) {
        outcomes.failedSources += '1';
        return;
    }

    const int countAt = scan.find(m.countStart, 1, false);
    const int countStart = countAt < 1 ? -1 : countAt + static_cast<int>(m.countStart.size());
    const int countEnd = scan.find(m.countEnd, countStart, false);
    outcomes.totalResults = text::toInteger(scrape::cut(page, countStart, countEnd));

    const int first = scan.find(magnet, 1, false);
    if (first < 1) {
        outcomes.emptySources += '1';
        outcomes.statusSuffix += '1';
    }

    const scrape::TitleRule titleRule{{m.hrefNoise, "\""}, false, true};
    scrape::forEachHit(scan, first, add, [&](int pos, int &next) {
        int cursor = pos;

        const int amp = scan.find("&", pos, true);
        std::string link = scrape::toGbk(scan.cut(pos, amp, scrape::kMaxLinkBytes));

        // The last title attribute before the link's "&".
        std::string_view rawTitle;
        const int titleAt = scan.findBefore(m.titleAttribute, amp, true);
        if (titleAt > 0) {
            const int titleStart = titleAt + static_cast<int>(m.titleAttribute.size());
            const int quote = scan.find("\"", titleStart, true);
            if (quote > 0) {
                rawTitle = scan.cut(titleStart, quote, scrape::kMaxTitleBytes);
                cursor = quote;
            }
        }
        scrape::ResultBuilder result(1, scrape::cleanTitle(rawTitle, titleRule), std::move(link));

        const std::string_view rawFiles =
            scan.between("<li>", "</ul>", cursor, cursor, scrape::kMaxFileListBytes, true);
        result.addFiles(cleanFileList(rawFiles, m));

        // Each value sits between "<b>" and "</b>" after its label: it starts two bytes
        // after the "b" and ends before the "<" of "/b".
        for (const scrape::FieldLabels &field : m.fields) {
            const std::string_view value =
                scrape::valueBeforeClose(scan, field.pageLabel, "b", 2, "/b", cursor);
            result.addField(field.detailsLabel, scrape::toGbk(value));
        }

        // The first link after the fields is the hit's second link: pass it over.
        const int passedOver = scan.find(magnet, std::max(cursor, pos + 1), true);
        next = scan.find(magnet, passedOver < 1 ? -1 : passedOver + 1, true);
        return result.finish();
    });
}

std::string sourceAPagePath(const std::string &searchKeyword, const std::string &currentPage)
{
    return "/cili/" + searchKeyword + "/default-" + currentPage + ".html";
}

}  // namespace btseeker::search
