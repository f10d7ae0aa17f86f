#include "sample_pages.h"

#include "net/charset.h"

#include <cstdio>

namespace btseeker::search::samples {

namespace {

// Site furniture between hits; holds none of the markers the scrapers look for.
std::string noise(std::size_t bytes)
{
    static const std::string block =
        "<div class=\"ad-box\"><p>热门推荐：<a class=\"tag\" title=\"电影\">最新电影</a> "
        "<a class=\"tag\" title=\"剧集\">热门剧集</a> Lorem ipsum dolor sit amet, consectetur "
        "adipiscing elit, sed do eiusmod tempor incididunt ut labore.</p>\r\n"
        "<img src=\"/static/img/banner-728x90.png\" width=\"728\" height=\"90\" alt=\"\">"
        "</div>\r\n";
    std::string out;
    while (out.size() < bytes)
        out += block;
    return out;
}

std::string head(const std::string &title)
{
    return "<!DOCTYPE html>\r\n<html lang=\"zh-CN\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
           "<title>" + title + "</title>\r\n"
           "<link rel=\"stylesheet\" type=\"text/css\" href=\"/static/css/style.css\">\r\n"
           "<script type=\"text/javascript\" src=\"/static/js/jquery.min.js\"></script>\r\n"
           "</head>\r\n<body>\r\n<div class=\"header\"><a class=\"logo\" href=\"/\">首页</a>"
           "<form class=\"search-form\" action=\"/search\" method=\"get\">"
           "<input type=\"text\" name=\"q\" value=\"影片\"><button type=\"submit\">搜索"
           "</button></form></div>\r\n";
}

const std::string kFoot = "<div class=\"footer\"><p>Copyright 2016. 本站不存储任何资源。</p>"
                          "</div>\r\n</body>\r\n</html>\r\n";

std::string encoded(const std::string &utf8) { return charset::percentEncodeAll(utf8); }

// A script call writing an encoded text, split into two quoted pieces.
std::string writeScript(const std::string &utf8)
{
    const std::string all = encoded(utf8);
    const std::size_t half = (all.size() / 3 / 2) * 3;
    return "<script type=\"text/javascript\">document.write(decodeURIComponent(\"" +
           all.substr(0, half) + "\"+\"" + all.substr(half) + "\"));</script>";
}

}  // namespace

std::string sourceAPage(const SamplePage &page)
{
    std::string out = head("影片 - 磁力搜索");
    out += "<div class=\"search-statu\"><span>共找到 " + page.count +
           " 条关于“影片”的磁力链接，用时 0.012 秒</span></div>\r\n<div class=\"search-list\">\r\n";
    for (const SampleHit &hit : page.hits) {
        const std::string link =
            "magnet:?xt=urn:btih:" + hit.hash + "&amp;dn=" + encoded(hit.title);
        out += "<div class=\"search-item\">\r\n<div class=\"item-title\"><h3><a title=\"" +
               hit.title + "\" href=\"" + link + "\" target=\"_blank\">" + hit.title +
               "</a></h3></div>\r\n<div class=\"item-list\"><ul>\r\n";
        for (const SampleFile &file : hit.files)
            out += "<li>" + file.name + " <span class=\"lightColor\">" + file.size +
                   "</span></li>\r\n";
        out += "</ul></div>\r\n<div class=\"item-bar\"><span>创建时间：<b>" + hit.created +
               "</b></span> <span>文件大小：<b>" + hit.size + "</b></span> <span>下载热度：<b>" +
               hit.heat + "</b></span> <span>最近下载：<b>" + hit.last + "</b></span>";
        if (hit.secondLink)
            out += " <a class=\"download\" href=\"" + link + "\">磁力链接</a>";
        out += "</div>\r\n</div>\r\n" + noise(page.noiseBytes);
    }
    return out + "</div>\r\n" + kFoot;
}

std::string sourceBPage(const SamplePage &page)
{
    std::string out = head("影片 磁力链接 - 种子搜索");
    out += "<div class=\"search-statu\"><span>大约 " + page.count +
           " 条结果，耗时 0.02 秒</span></div>\r\n<div class=\"search-list\">\r\n";
    for (const SampleHit &hit : page.hits) {
        out += "<div class=\"search-item\">\r\n<div class=\"item-title\"><h3><a href=\"/wiki/" +
               hit.hash + ".html\" target=\"_blank\">" + writeScript(hit.title) +
               "</a></h3></div>\r\n<div class=\"item-list\"><ul>\r\n";
        for (const SampleFile &file : hit.files)
            out += "<li>" + writeScript(file.name) + " <span class=\"lightColor\">" + file.size +
                   "</span></li>\r\n";
        out += "</ul></div>\r\n<div class=\"item-bar\"><span>创建时间：<b>" + hit.created +
               "</b></span> <span>文件大小：<b>" + hit.size + "</b></span> <span>下载热度：<b>" +
               hit.heat + "</b></span> <span>最近下载：<b>" + hit.last +
               "</b></span></div>\r\n</div>\r\n" + noise(page.noiseBytes);
    }
    return out + "</div>\r\n" + kFoot;
}

std::string sourceCPage(const SamplePage &page)
{
    std::string out = head("影片 - 种子搜索");
    out += "<div class=\"list\">\r\n";
    for (const SampleHit &hit : page.hits) {
        out += "<div class=\"search-item\">\r\n<h3><a href=\"/" + hit.hash +
               ".html\" target=\"_blank\">" + hit.title +
               "</a></h3>\r\n<div class=\"item-bar\"><span>创建日期：<b>" + hit.created +
               "</b></span> <span>文件大小：<b>" + hit.size + "</b></span> <span>访问热度：<b>" +
               hit.heat + "</b></span></div>\r\n</div>\r\n" + noise(page.noiseBytes);
    }
    return out + "</div>\r\n" + kFoot;
}

std::string sourceDPage(const SamplePage &page)
{
    std::string out = head("影片 - 磁力搜索引擎");
    out += "<ul class=\"result\">\r\n";
    for (const SampleHit &hit : page.hits) {
        out += "<li class=\"item\">\r\n<div class=\"item-title\"><a href=\"/detail/" + hit.hash +
               "\" target=\"_blank\">" + hit.script + hit.title +
               "</a></div>\r\n<div class=\"item-info\"><span>收录时间：<b>" + hit.created +
               "</b></span> <span>活跃热度：<b>" + hit.heat + "</b></span> <span>最后活跃：<b>" +
               hit.last + "</b></span> <span>文件大小：<b>" + hit.size +
               "</b></span></div>\r\n</li>\r\n" + noise(page.noiseBytes);
    }
    return out + "</ul>\r\n" + kFoot;
}

std::string samplePage(int source, const SamplePage &page)
{
    switch (source) {
    case 1: return sourceAPage(page);
    case 2: return sourceBPage(page);
    case 3: return sourceCPage(page);
    case 4: return sourceDPage(page);
    default: return {};
    }
}

std::string numberedHash(int i)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%08X0123456789ABCDEF0123456789ABCDEF", i);
    return buffer;
}

std::vector<SampleHit> numberedHits(int n)
{
    std::vector<SampleHit> hits;
    for (int i = 0; i < n; ++i) {
        SampleHit hit;
        hit.hash = numberedHash(i);
        hit.title = "影片 " + std::to_string(i) + ".mkv";
        hit.files = {{"影片 " + std::to_string(i) + ".mkv", "1.37 GB"}, {"说明.txt", "2 KB"}};
        hits.push_back(std::move(hit));
    }
    return hits;
}

}  // namespace btseeker::search::samples
