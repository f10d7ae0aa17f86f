// The web pages shown in the app's embedded browsers.
//
//   GET /tv/index.html[?ch=N]     the maker's TV page: a channel list and a live picture
//   GET /tv/player.htm[?film=N]   the TV service's network-video page: films and a player
//   GET /webplay/?hash=H          the web player of play channel 1 for one info hash
//   GET /webplay/?channel=2&hash=H  the same for channel 2
//   GET /tv/ad.htm?from=X         what the pages' pop-ups try to open
//   GET /tv/flood.htm?n=N         a page that, once window.startFlood() is called, calls
//                                 window.open("about:blank") 200 times every 10 ms until
//                                 N attempts (10000), then goes to /tv/ad.htm?from=flood-done
//   GET /media/sample.webm        the pages' video: VP8 and Vorbis (made with ffmpeg at
//                                 build time), a format the browser engine plays
//   GET /_world/tv/hits?path=P    how often path P was fetched since the world started
//
// Every page makes the pop-up attempts an advertising page makes: window.open shortly
// after its load event (after the load, so that the load's own notice, which drops the
// caught pop-ups, cannot come after it), a target=_blank link (id "ad-link"), a button that calls window.open
// (id "ad-button") and a link to a magnet: address (id "magnet-link"). Fault targets
// "tv" (the TV pages) and "webplay" (the web player).
#include "faults.h"
#include "services.h"
#include "site_pages.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#ifndef BTSEEKER_WORLD_WEB_VIDEO
#define BTSEEKER_WORLD_WEB_VIDEO ""
#endif

namespace btseeker::world {
namespace {

class HitCounter {
public:
    void count(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_hits[path];
    }
    int hits(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_hits.find(path);
        return found == m_hits.end() ? 0 : found->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_hits;
};

std::shared_ptr<const std::string> loadWebVideo()
{
    std::ifstream in(BTSEEKER_WORLD_WEB_VIDEO, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::make_shared<const std::string>(bytes.str());
}

// The pop-up attempts; `from` names the page in the pop-ups' addresses.
std::string popUpAttempts(const std::string& from)
{
    const std::string ad = "/tv/ad.htm?from=" + from;
    return "<p class=\"ads\"><a id=\"ad-link\" href=\"" + ad +
           "-link\" target=\"_blank\">热门推荐</a>\n"
           "<button id=\"ad-button\" onclick=\"window.open('" + ad +
           "-button', 'ad', 'width=400,height=300')\">领取红包</button>\n"
           "<a id=\"magnet-link\" href=\"magnet:?xt=urn:btih:"
           "0123456789ABCDEF0123456789ABCDEF01234567\">磁力下载</a></p>\n"
           "<script>\nwindow.addEventListener('load', function () {\n"
           "  setTimeout(function () { window.open('" + ad +
           "-auto', '_blank', 'width=300,height=200'); }, 300);\n});\n</script>\n";
}

std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           title +
           "</title>\n<style>\n"
           "body { background: #101418; color: #d8d8d8; font-family: sans-serif;"
           " margin: 24px 48px; }\n"
           "a { color: #7fb2ff; } h1 { font-size: 22px; } .ads { margin-top: 18px; }\n"
           "ul.list { list-style: none; padding: 0; } ul.list li { display: inline-block;"
           " margin: 0 12px 8px 0; }\n"
           ".current { font-weight: bold; color: #ffd866; }\n"
           "video { background: #000; width: 640px; height: 360px; }\n"
           "</style>\n</head>\n<body>\n<h1>" +
           title + "</h1>\n" + body + "</body>\n</html>\n";
}

std::string video()
{
    return "<video id=\"video\" src=\"/media/sample.webm\" autoplay loop></video>\n";
}

// Links to numbered versions of one page; the current one is marked.
std::string numberedLinks(const std::string& path, const char* key, const char* const names[],
                          int count, int current)
{
    std::string items = "<ul class=\"list\">\n";
    for (int i = 1; i <= count; ++i) {
        items += "<li><a href=\"" + path + "?" + key + "=" + std::to_string(i) + "\"" +
                 (i == current ? " class=\"current\"" : "") + ">" + names[i - 1] +
                 "</a></li>\n";
    }
    return items + "</ul>\n";
}

int numberParameter(const httplib::Request& req, const char* key, int count)
{
    const std::string text = req.get_param_value(key);
    return text.size() == 1 && text[0] >= '1' && text[0] < '1' + count ? text[0] - '0' : 1;
}

std::string tvPage(int channel)
{
    static const char* const channels[] = {"综合频道", "新闻频道", "电影频道", "体育频道",
                                           "少儿频道"};
    return page("岚星网络电视",
                numberedLinks("/tv/index.html", "ch", channels, 5, channel) + video() +
                    "<p>正在直播：" + channels[channel - 1] + "</p>\n" + popUpAttempts("tv"));
}

std::string videoPage(int film)
{
    static const char* const films[] = {"山河故人", "海上日出", "星空漫步", "城市之光"};
    return page("岚星网络影音", numberedLinks("/tv/player.htm", "film", films, 4, film) +
                                    video() + "<p>正在播放：" + films[film - 1] + "</p>\n" +
                                    popUpAttempts("video"));
}

std::string webPlayerPage(const std::string& hash, const std::string& channel)
{
    return page("岚星全能搜网络播放器",
                "<p>播放通道 " + escapeHtml(channel) + "，资源：<span id=\"hash\">" +
                    escapeHtml(hash) + "</span></p>\n" + video() + popUpAttempts("webplay"));
}

}  // namespace

void registerTvPages(httplib::Server& server, World& world)
{
    auto hits = std::make_shared<HitCounter>();
    const auto counted = [hits](auto answer) {
        return [hits, answer](const httplib::Request& req, httplib::Response& res) {
            hits->count(req.path);
            answer(req, res);
        };
    };
    server.Get("/tv/index.html", withFault(world, "tv", counted([](const httplib::Request& req,
                                                                    httplib::Response& res) {
                   res.set_content(tvPage(numberParameter(req, "ch", 5)), kHtmlUtf8);
               })));
    server.Get("/tv/player.htm", withFault(world, "tv", counted([](const httplib::Request& req,
                                                                    httplib::Response& res) {
                   res.set_content(videoPage(numberParameter(req, "film", 4)), kHtmlUtf8);
               })));
    server.Get("/webplay/", withFault(world, "webplay", counted([](const httplib::Request& req,
                                                                    httplib::Response& res) {
                   const std::string channel =
                       req.has_param("channel") ? req.get_param_value("channel") : "1";
                   res.set_content(webPlayerPage(req.get_param_value("hash"), channel),
                                   kHtmlUtf8);
               })));
    server.Get("/tv/flood.htm", [](const httplib::Request& req, httplib::Response& res) {
        const std::string n = req.has_param("n") ? req.get_param_value("n") : "10000";
        if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos) {
            res.status = 400;
            return;
        }
        res.set_content(page("弹窗", "<p id=\"attempts\">0</p>\n"
                                     "<script>\nvar limit = " + n + ";\n"
                                     "window.startFlood = function () {\n"
                                     "  var attempts = 0;\n"
                                     "  var timer = setInterval(function () {\n"
                                     "    for (var i = 0; i < 200 && attempts < limit; ++i) {\n"
                                     "      window.open('about:blank');\n"
                                     "      ++attempts;\n"
                                     "    }\n"
                                     "    document.getElementById('attempts').textContent = attempts;\n"
                                     "    if (attempts >= limit) {\n"
                                     "      clearInterval(timer);\n"
                                     "      location.href = '/tv/ad.htm?from=flood-done';\n"
                                     "    }\n"
                                     "  }, 10);\n"
                                     "};\n</script>\n"),
                        kHtmlUtf8);
    });
    server.Get("/tv/ad.htm", counted([](const httplib::Request&, httplib::Response& res) {
                   res.set_content(page("广告", "<p>这个页面不应被打开。</p>\n"), kHtmlUtf8);
               }));
    const auto webVideo = loadWebVideo();
    server.Get("/media/sample.webm",
               counted([webVideo](const httplib::Request&, httplib::Response& res) {
                   if (!webVideo) {
                       res.status = 503;
                       res.set_content("no web video (made by ffmpeg at build time)\n",
                                       "text/plain");
                       return;
                   }
                   res.set_header("Accept-Ranges", "bytes");
                   res.set_content(*webVideo, "video/webm");
               }));
    server.Get("/_world/tv/hits", [hits](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::to_string(hits->hits(req.get_param_value("path"))) + "\n",
                        "text/plain");
    });
}

}  // namespace btseeker::world
