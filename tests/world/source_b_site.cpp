// Source B: "/search/KW/N-1.html", pages with CRLF line ends. Titles and file names are
// written by scripts from percent-encoded text (every byte encoded, keyword in <b>), cut
// into two quoted pieces joined with "+". Each hit is
//   <h3><a href="/wiki/HASH.html" target="_blank"><script type="text/javascript">
//       document.write(decodeURIComponent("%..."+"%..."));</script></a></h3>
//   <ul>
//   <li><script type="text/javascript">document.write(decodeURIComponent("%..."+"%..."));
//       </script><span class="lightColor">SIZE</span></li>
//   </ul>
//   <span>创建时间：<b>DATE</b></span> ... 文件大小 / 下载热度 / 最近下载 the same way
// (each tag on one line; no indentation inside the list, since the scraper keeps spaces).
#include "faults.h"
#include "services.h"
#include "site_pages.h"

namespace btseeker::world {
namespace {

const SearchAddress kAddress{"/search/", "/", "-1.html"};

// The script call that writes `html`, encoded and split in two pieces.
std::string scriptWriting(const std::string& html)
{
    const std::string encoded = percentEncodeAll(html);
    const size_t cut = encoded.size() / 3 / 2 * 3;
    return "<script type=\"text/javascript\">document.write(decodeURIComponent(\"" +
           encoded.substr(0, cut) + "\"+\"" + encoded.substr(cut) + "\"));</script>";
}

void writeHit(PageWriter& page, const CatalogueEntry& entry, const std::vector<std::string>& words)
{
    page.line("<div class=\"search-item\">");
    page.line("<div class=\"item-title\"><h3><a href=\"/wiki/" + entry.hash +
              ".html\" target=\"_blank\">" +
              scriptWriting(highlighted(entry.name, words, "<b>", "</b>")) + "</a></h3></div>");
    page.line("<div class=\"item-list\"><ul>");
    for (const auto& file : entry.files) {
        page.line("<li>" + scriptWriting(highlighted(file.name, words, "<b>", "</b>")) +
                  "<span class=\"lightColor\">" + escapeHtml(file.size) + "</span></li>");
    }
    page.line("</ul></div>");
    page.line("<div class=\"item-bar\"><span class=\"cpill fileType1\">" +
              fileKindLabel(entry.name) + "</span><span>创建时间：<b>" + entry.created +
              "</b></span><span>文件大小：<b>" + escapeHtml(entry.size) +
              "</b></span><span>下载热度：<b>" + std::to_string(entry.heat) +
              "</b></span><span>最近下载：<b>" + entry.lastSeen + "</b></span></div>");
    page.line("</div>");
}

void writePager(PageWriter& page, const std::string& keyword, const ResultPage& result)
{
    if (result.pageCount < 2) return;
    std::string pager = "<div class=\"bottom-pager\">";
    if (result.page > 1)
        pager +=
            "<a href=\"" + searchHref(kAddress, keyword, result.page - 1) + "\">&lt; 上一页</a>";
    for (long n : pagerNumbers(result.page, result.pageCount)) {
        pager += n == result.page ? "<span>" + std::to_string(n) + "</span>"
                                  : "<a href=\"" + searchHref(kAddress, keyword, n) + "\">" +
                                        std::to_string(n) + "</a>";
    }
    if (result.page < result.pageCount)
        pager +=
            "<a href=\"" + searchHref(kAddress, keyword, result.page + 1) + "\">下一页 &gt;</a>";
    page.line(pager + "</div>");
}

std::string sourceBPage(const Catalogue& catalogue, const SearchRequest& request)
{
    const ResultPage result = resultPage(catalogue, 2, request);
    const auto words = keywordWords(request.keyword);
    const std::string kw = escapeHtml(request.keyword);
    PageWriter page("\r\n");
    page.line("<!DOCTYPE html>").line("<html>").line("<head>");
    page.line("<meta charset=\"UTF-8\">");
    page.line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    page.line("<title>" + kw + "_磁力链接_种子下载_青石磁力</title>");
    page.line("<meta name=\"keywords\" content=\"" + kw + "磁力链接," + kw + "种子下载," + kw +
              "迅雷下载\">");
    page.line("<link href=\"/css/main.css\" rel=\"stylesheet\" type=\"text/css\">");
    page.line("<script type=\"text/javascript\" src=\"/js/jquery-1.11.3.min.js\"></script>");
    page.line("</head>").line("<body>").line("<div id=\"wrapper\">");
    page.line(
        "<div class=\"top-bar\"><a href=\"/\">青石磁力</a> | <a href=\"/hot.html\">热门资源</a>"
        " | <a href=\"/help.html\">使用帮助</a> | <a href=\"/app.html\">手机版</a></div>");
    page.line("<div class=\"search-box\"><form action=\"/s\" method=\"post\">"
              "<input type=\"text\" name=\"q\" value=\"" +
              kw +
              "\" placeholder=\"输入关键词搜索磁力链接\">"
              "<input type=\"submit\" value=\"搜 索\"></form></div>");
    page.line("<div class=\"search-statu\"><span>大约 " + std::to_string(result.matches.size()) +
              " 条结果，用时 0.026 秒</span></div>");
    page.line("<div class=\"search-list\">");
    if (result.hits.empty()) {
        page.line(result.matches.empty() ? "<div class=\"no-data\">没有找到与 <b>" + kw +
                                               "</b> 相关的磁力链接。</div>"
                                         : "<div class=\"no-data\">已经是最后一页了。</div>");
    }
    for (size_t i = 0; i < result.hits.size(); ++i) {
        writeHit(page, *result.hits[i], words);
        if (i == 4) {
            page.line(
                "<div class=\"ad-box\" style=\"width:100%\"><iframe src=\"/ad/box.html\" "
                "width=\"728\" height=\"90\" frameborder=\"0\" scrolling=\"no\"></iframe></div>");
        }
    }
    page.line("</div>");
    writePager(page, request.keyword, result);
    page.line("</div>");
    page.line("<div class=\"footer\">青石磁力 &copy; 2016 | 资源均来自网络，仅供学习交流 | "
              "<a href=\"/contact.html\">联系我们</a></div>");
    page.line("<script type=\"text/javascript\" src=\"/js/common.js\"></script>");
    page.line("</body>").line("</html>");
    return page.take();
}

}  // namespace

void registerSourceBSite(httplib::Server& server, World& world)
{
    server.Get(
        R"(/search/[\s\S]*/\d+-1\.html)",
        withFault(world, "2", [&world](const httplib::Request& req, httplib::Response& res) {
            const auto request = parseSearchTarget(req.target, kAddress);
            if (!request) {
                res.status = 404;
                return;
            }
            res.set_content(sourceBPage(world.catalogue(), *request), kHtmlUtf8);
        }));
}

}  // namespace btseeker::world
