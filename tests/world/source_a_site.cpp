// Source A: "/cili/KW/default-N.html", pages with CRLF line ends. Each hit is
//   <h3><a href="/detail/HASH.html" target="_blank" title="NAME">NAME</a></h3>
//   <ul> <li>FILE<span class="lightColor">SIZE</span></li> ... </ul>
//   <a class="download" href="magnet:?xt=urn:btih:HASH&dn=...&tr=...">磁力链接</a>
//   <span>创建时间：<b>DATE</b></span> ... 文件大小 / 下载热度 / 最近下载 the same way
//   <a class="copy" ... data-clipboard-text="magnet:?xt=urn:btih:HASH">复制链接</a>
// One hit in five carries the site's broken title attribute, title="NAME  href="..., which
// leaves "  href=" inside the attribute value.
#include "faults.h"
#include "services.h"
#include "site_pages.h"

#include <algorithm>

namespace btseeker::world {
namespace {

const SearchAddress kAddress{"/cili/", "/default-", ".html"};
const char* const kTrackers = "&tr=udp%3A%2F%2Ftracker.btseeker.invalid%3A6969%2Fannounce"
                              "&tr=http%3A%2F%2Ftracker.btseeker.invalid%2Fannounce";

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void writeHit(PageWriter& page, const CatalogueEntry& entry, const std::vector<std::string>& words)
{
    const std::string hash = upper(entry.hash);
    const std::string name = escapeHtml(entry.name);
    const std::string magnet = "magnet:?xt=urn:btih:" + hash;
    const std::string shown =
        highlighted(entry.name, words, "<span class=\"highlight\">", "</span>");
    page.line("<div class=\"search-item\">").line("  <div class=\"item-title\">");
    if (entry.order % 5 == 4) {
        page.line("    <h3><a title=\"" + name + "  href=\"/detail/" + hash +
                  ".html\" target=\"_blank\">" + shown + "</a></h3>");
    } else {
        page.line("    <h3><a href=\"/detail/" + hash + ".html\" target=\"_blank\" title=\"" +
                  name + "\">" + shown + "</a></h3>");
    }
    page.line("  </div>").line("  <div class=\"item-list\">").line("    <ul>");
    for (const auto& file : entry.files) {
        page.line("      <li>" + escapeHtml(file.name) + "<span class=\"lightColor\">" +
                  escapeHtml(file.size) + "</span></li>");
    }
    page.line("    </ul>").line("  </div>").line("  <div class=\"item-bar\">");
    page.line("    <span class=\"cpill fileType1\">" + fileKindLabel(entry.name) + "</span>");
    page.line("    <a class=\"download\" href=\"" + magnet +
              "&dn=" + percentEncode(entry.name) + kTrackers + "\">磁力链接</a>");
    page.line("    <span>创建时间：<b>" + entry.created + "</b></span>");
    page.line("    <span>文件大小：<b>" + escapeHtml(entry.size) + "</b></span>");
    page.line("    <span>下载热度：<b>" + std::to_string(entry.heat) + "</b></span>");
    page.line("    <span>最近下载：<b>" + entry.lastSeen + "</b></span>");
    page.line("    <a class=\"copy\" href=\"javascript:;\" data-clipboard-text=\"" + magnet +
              "\">复制链接</a>");
    page.line("  </div>").line("</div>");
}

void writePager(PageWriter& page, const std::string& keyword, const ResultPage& result)
{
    if (result.pageCount < 2) return;
    std::string pager = "<div class=\"pager\">";
    const auto link = [&](long n, const std::string& text) {
        pager += "<a href=\"" + searchHref(kAddress, keyword, n) + "\">" + text + "</a>";
    };
    if (result.page > 1) {
        link(1, "首页");
        link(result.page - 1, "上一页");
    }
    for (long n : pagerNumbers(result.page, result.pageCount)) {
        if (n == result.page)
            pager += "<span class=\"current\">" + std::to_string(n) + "</span>";
        else
            link(n, std::to_string(n));
    }
    if (result.page < result.pageCount) {
        link(result.page + 1, "下一页");
        link(result.pageCount, "尾页");
    }
    page.line(pager + "</div>");
}

std::string sourceAPage(const Catalogue& catalogue, const SearchRequest& request)
{
    const ResultPage result = resultPage(catalogue, 1, request);
    const auto words = keywordWords(request.keyword);
    const std::string kw = escapeHtml(request.keyword);
    PageWriter page("\r\n");
    page.line("<!DOCTYPE html>").line("<html lang=\"zh-CN\">").line("<head>");
    page.line("<meta charset=\"utf-8\">");
    page.line("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">");
    page.line("<title>" + kw + " - 磁力搜索 - 星云磁力</title>");
    page.line("<meta name=\"keywords\" content=\"" + kw + ",磁力搜索,种子搜索,BT搜索\">");
    page.line("<meta name=\"description\" content=\"星云磁力为您找到关于" + kw +
              "的磁力链接和种子文件，支持迅雷下载和在线播放。\">");
    page.line("<link rel=\"stylesheet\" href=\"/static/css/style.css?v=20160501\">");
    page.line("<script type=\"text/javascript\" src=\"/static/js/jquery.min.js\"></script>");
    page.line("</head>").line("<body>").line("<div class=\"header\">");
    page.line("  <div class=\"logo\"><a href=\"/\" title=\"星云磁力\">星云磁力搜索</a></div>");
    page.line("  <form class=\"search-form\" action=\"/search\" method=\"get\">"
              "<input type=\"text\" name=\"kw\" value=\"" +
              kw +
              "\">"
              "<button type=\"submit\">磁力搜索</button></form>");
    page.line("  <ul class=\"nav\"><li><a href=\"/\" title=\"首页\">首页</a></li>"
              "<li><a href=\"/hot.html\" title=\"热门搜索\">热门搜索</a></li>"
              "<li><a href=\"/new.html\" title=\"最新收录\">最新收录</a></li></ul>");
    page.line("</div>");
    page.line(
        "<div class=\"ad ad-top\"><a href=\"/go/ad?id=1\" rel=\"nofollow\" target=\"_blank\">"
        "<img src=\"/static/ad/banner-960x90.gif\" width=\"960\" height=\"90\" alt=\"广告\">"
        "</a></div>");
    page.line("<div class=\"container\">");
    page.line("<div class=\"search-statu\"><span>共找到 " + std::to_string(result.matches.size()) +
              " 条关于 \"" + kw + "\" 的磁力链接</span>，用时 0.013 秒</div>");
    if (result.hits.empty()) {
        page.line(result.matches.empty() ? "<div class=\"no-result\">没有找到与 \"" + kw +
                                               "\" 相关的磁力链接，请换个关键词试试。</div>"
                                         : "<div class=\"no-result\">没有更多结果了。</div>");
    }
    for (size_t i = 0; i < result.hits.size(); ++i) {
        writeHit(page, *result.hits[i], words);
        if (i == 2) {
            page.line("<div class=\"ad ad-inline\"><script type=\"text/javascript\">"
                      "var cpro_id = \"u2016050\";</script>"
                      "<script src=\"/static/ad/inline.js\"></script></div>");
        }
    }
    writePager(page, request.keyword, result);
    page.line("</div>");
    page.line("<div class=\"hot-words\"><h4>大家都在搜</h4>"
              "<a href=\"" +
              searchHref(kAddress, "三体", 1) +
              "\" title=\"三体\">三体</a> "
              "<a href=\"" +
              searchHref(kAddress, "流浪地球", 1) +
              "\" title=\"流浪地球\">流浪地球</a> "
              "<a href=\"" +
              searchHref(kAddress, "2016", 1) + "\" title=\"2016\">2016</a></div>");
    page.line("<div class=\"footer\"><p>本站只提供磁力链接搜索，不存储任何资源。"
              "<a href=\"/about.html\">关于我们</a> | <a href=\"/dmca.html\">版权声明</a></p>"
              "<p>Copyright &copy; 2016 星云磁力</p></div>");
    page.line("<script type=\"text/javascript\">var _hmt = _hmt || []; (function() { "
              "var hm = document.createElement(\"script\"); hm.src = \"/static/js/stat.js\"; "
              "document.body.appendChild(hm); })();</script>");
    page.line("</body>").line("</html>");
    return page.take();
}

}  // namespace

void registerSourceASite(httplib::Server& server, World& world)
{
    server.Get(
        R"(/cili/[\s\S]*/default-\d+\.html)",
        withFault(world, "1", [&world](const httplib::Request& req, httplib::Response& res) {
            const auto request = parseSearchTarget(req.target, kAddress);
            if (!request) {
                res.status = 404;
                return;
            }
            res.set_content(sourceAPage(world.catalogue(), *request), kHtmlUtf8);
        }));
}

}  // namespace btseeker::world
