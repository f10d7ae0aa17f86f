// Source D: "/search/KW-first-asc-N", oldest first, pages with LF line ends. Each hit is
//   <h3><a href="/detail/HASH" target="_blank"><script type="text/javascript">
//       document.write(fileIcon("mkv"));</script>NAME with <span
//       class="highlight">KW</span></a></h3>
//   <span>收录时间：<b>DATE</b></span><span>活跃热度：<b>HEAT</b></span>
//   <span>最后活跃：<b>DATE</b></span><span>文件大小：<b>SIZE</b></span>
// The icon script inside the link is there for names with an extension, except every
// fourth entry of the catalogue; the no-result page has no "收录时间：".
#include "faults.h"
#include "services.h"
#include "site_pages.h"

namespace btseeker::world {
namespace {

const SearchAddress kAddress{"/search/", "-first-asc-", ""};

std::string iconScript(const CatalogueEntry& entry)
{
    const size_t dot = entry.name.rfind('.');
    if (dot == std::string::npos || entry.order % 4 == 3) return "";
    return "<script type=\"text/javascript\">document.write(fileIcon(\"" +
           escapeHtml(entry.name.substr(dot + 1)) + "\"));</script>";
}

void writeHit(PageWriter& page, const CatalogueEntry& entry, const std::vector<std::string>& words)
{
    page.line("<div class=\"ssbox\">");
    page.line("  <div class=\"title\"><h3><a href=\"/detail/" + entry.hash +
              "\" target=\"_blank\">" + iconScript(entry) +
              highlighted(entry.name, words, "<span class=\"highlight\">", "</span>") +
              "</a></h3></div>");
    page.line("  <div class=\"sbar\"><span>收录时间：<b>" + entry.created +
              "</b></span>"
              "<span>活跃热度：<b>" +
              std::to_string(entry.heat) +
              "</b></span>"
              "<span>最后活跃：<b>" +
              entry.lastSeen +
              "</b></span>"
              "<span>文件大小：<b>" +
              escapeHtml(entry.size) + "</b></span></div>");
    page.line("</div>");
}

void writePager(PageWriter& page, const std::string& keyword, const ResultPage& result)
{
    if (result.pageCount < 2) return;
    std::string pager = "<div class=\"pager\">";
    for (long n : pagerNumbers(result.page, result.pageCount)) {
        pager += n == result.page ? "<b>" + std::to_string(n) + "</b>"
                                  : "<a href=\"" + searchHref(kAddress, keyword, n) + "\">" +
                                        std::to_string(n) + "</a>";
    }
    page.line(pager + "</div>");
}

std::string sourceDPage(const Catalogue& catalogue, const SearchRequest& request)
{
    const ResultPage result = resultPage(catalogue, 4, request);
    const auto words = keywordWords(request.keyword);
    const std::string kw = escapeHtml(request.keyword);
    PageWriter page("\n");
    page.line("<!DOCTYPE html>").line("<html>").line("<head>");
    page.line("<meta charset=\"utf-8\">");
    page.line("<title>" + kw + " - 飞鸟BT搜索</title>");
    page.line("<link rel=\"stylesheet\" href=\"/static/style.css\">");
    page.line(
        "<script type=\"text/javascript\">function fileIcon(ext) { return '<i class=\"icon icon-' "
        "+ ext + '\"></i>'; }</script>");
    page.line("</head>").line("<body>");
    page.line(
        "<div class=\"topbar\"><a href=\"/\" class=\"logo\">飞鸟BT</a>"
        "<form action=\"/search\" method=\"get\"><input type=\"text\" name=\"keyword\" value=\"" +
        kw +
        "\"><input type=\"submit\" value=\"搜索\"></form>"
        "<a href=\"/top\">热门</a> <a href=\"/new\">最新</a></div>");
    page.line("<div class=\"tbox\">");
    page.line("<div class=\"ss-info\">为您找到 <b>" + std::to_string(result.matches.size()) +
              "</b> 个结果，按收录时间排序</div>");
    if (result.hits.empty()) {
        page.line(result.matches.empty() ? "<div class=\"noresult\">抱歉，没有找到 <b>" + kw +
                                               "</b> 的相关结果。</div>"
                                         : "<div class=\"noresult\">没有更多结果。</div>");
    }
    for (const auto* entry : result.hits) writeHit(page, *entry, words);
    writePager(page, request.keyword, result);
    page.line("</div>");
    page.line("<div class=\"related\">相关搜索：<a href=\"" + searchHref(kAddress, "电影", 1) +
              "\">电影</a> <a href=\"" + searchHref(kAddress, "1080p", 1) + "\">1080p</a></div>");
    page.line(
        "<div class=\"footer\">飞鸟BT &copy; 2016 <a href=\"/disclaimer\">免责声明</a></div>");
    page.line("<script type=\"text/javascript\" src=\"/static/count.js\"></script>");
    page.line("</body>").line("</html>");
    return page.take();
}

}  // namespace

void registerSourceDSite(httplib::Server& server, World& world)
{
    server.Get(
        R"(/search/[\s\S]*-first-asc-\d+)",
        withFault(world, "4", [&world](const httplib::Request& req, httplib::Response& res) {
            const auto request = parseSearchTarget(req.target, kAddress);
            if (!request) {
                res.status = 404;
                return;
            }
            res.set_content(sourceDPage(world.catalogue(), *request), kHtmlUtf8);
        }));
}

}  // namespace btseeker::world
