// Source C: "/search/KW_ctime_N.html", newest first, pages with LF line ends. Each hit is
//   <h3><a href="/HASH.html" target="_blank">NAME with <b class="highlight">KW</b></a></h3>
//   <p class="files">FILE SIZE / ...</p>              (no links between heading and fields)
//   <span>创建日期：<em>DATE</em></span><span>文件大小：<em>SIZE</em></span>
//   <span>访问热度：<em>HEAT</em></span><span>文件数：<em>N</em></span>
// The site has no hit count for the scraper and its no-result page has no "创建日期：".
#include "faults.h"
#include "services.h"
#include "site_pages.h"

namespace btseeker::world {
namespace {

const SearchAddress kAddress{"/search/", "_ctime_", ".html"};

void writeHit(PageWriter& page, const CatalogueEntry& entry, const std::vector<std::string>& words)
{
    std::string files;
    for (size_t i = 0; i < entry.files.size() && i < 3; ++i) {
        if (i > 0) files += " / ";
        files +=
            escapeHtml(entry.files[i].name) + " <i>" + escapeHtml(entry.files[i].size) + "</i>";
    }
    if (entry.files.size() > 3) files += " 等 " + std::to_string(entry.files.size()) + " 个文件";
    page.line("<li class=\"result-item\">");
    page.line("  <h3><a href=\"/" + entry.hash + ".html\" target=\"_blank\">" +
              highlighted(entry.name, words, "<b class=\"highlight\">", "</b>") + "</a></h3>");
    page.line("  <p class=\"files\">" + files + "</p>");
    page.line("  <p class=\"meta\"><span>创建日期：<em>" + entry.created +
              "</em></span>"
              "<span>文件大小：<em>" +
              escapeHtml(entry.size) +
              "</em></span>"
              "<span>访问热度：<em>" +
              std::to_string(entry.heat) +
              "</em></span>"
              "<span>文件数：<em>" +
              std::to_string(entry.files.size()) + "</em></span></p>");
    page.line("</li>");
}

void writePager(PageWriter& page, const std::string& keyword, const ResultPage& result)
{
    if (result.pageCount < 2) return;
    page.line("<ul class=\"pagination\">");
    for (long n : pagerNumbers(result.page, result.pageCount)) {
        page.line(n == result.page
                      ? "  <li class=\"active\"><span>" + std::to_string(n) + "</span></li>"
                      : "  <li><a href=\"" + searchHref(kAddress, keyword, n) + "\">" +
                            std::to_string(n) + "</a></li>");
    }
    page.line("</ul>");
}

std::string sourceCPage(const Catalogue& catalogue, const SearchRequest& request)
{
    const ResultPage result = resultPage(catalogue, 3, request);
    const auto words = keywordWords(request.keyword);
    const std::string kw = escapeHtml(request.keyword);
    PageWriter page("\n");
    page.line("<!DOCTYPE html>").line("<html lang=\"zh-cn\">").line("<head>");
    page.line("  <meta charset=\"utf-8\">");
    page.line("  <title>" + kw + " 种子搜索结果 - 蓝鲸BT</title>");
    page.line("  <meta name=\"description\" content=\"蓝鲸BT收录了" + kw +
              "相关的种子，按创建时间排序。\">");
    page.line("  <link rel=\"stylesheet\" href=\"/assets/app.css\">");
    page.line("  <script async src=\"/assets/analytics.js\"></script>");
    page.line("</head>").line("<body>");
    page.line("<header class=\"navbar\"><a class=\"brand\" href=\"/\">蓝鲸BT</a>"
              "<nav><a href=\"/\">首页</a><a href=\"/top.html\">排行榜</a><a "
              "href=\"/latest.html\">最新</a></nav>"
              "<form action=\"/search\"><input name=\"q\" value=\"" +
              kw +
              "\"><button>搜索</button></form>"
              "</header>");
    page.line("<div class=\"main\">");
    page.line("  <div class=\"sort-bar\">排序：<a href=\"/search/" +
              percentEncodeAll(request.keyword) +
              "_rel_1.html\">相关度</a> | <strong>创建时间</strong> | <a href=\"/search/" +
              percentEncodeAll(request.keyword) + "_hot_1.html\">热度</a></div>");
    page.line("  <div class=\"banner-ad\"><a href=\"/go/sponsor\" rel=\"nofollow\">"
              "<img src=\"/assets/sponsor.png\" alt=\"赞助商\"></a></div>");
    if (result.hits.empty()) {
        page.line(result.matches.empty() ? "  <div class=\"no-result\">没有找到与“" + kw +
                                               "”相关的种子，换个关键词试试吧。</div>"
                                         : "  <div class=\"no-result\">没有更多了。</div>");
    } else {
        page.line("  <div class=\"summary\">找到约 " + std::to_string(result.matches.size()) +
                  " 个相关种子</div>");
        page.line("<ul class=\"result-list\">");
        for (const auto* entry : result.hits) writeHit(page, *entry, words);
        page.line("</ul>");
    }
    writePager(page, request.keyword, result);
    page.line("</div>");
    page.line(
        "<footer><p>蓝鲸BT 只索引 DHT 网络中的公开信息。</p>"
        "<p><a href=\"/about.html\">关于</a> · <a href=\"/feedback.html\">反馈</a></p></footer>");
    page.line("<script>window.dataLayer = window.dataLayer || []; dataLayer.push({page: "
              "'search'});</script>");
    page.line("</body>").line("</html>");
    return page.take();
}

}  // namespace

void registerSourceCSite(httplib::Server& server, World& world)
{
    server.Get(
        R"(/search/[\s\S]*_ctime_\d+\.html)",
        withFault(world, "3", [&world](const httplib::Request& req, httplib::Response& res) {
            const auto request = parseSearchTarget(req.target, kAddress);
            if (!request) {
                res.status = 404;
                return;
            }
            res.set_content(sourceCPage(world.catalogue(), *request), kHtmlUtf8);
        }));
}

}  // namespace btseeker::world
