// The maker's server: the source host list, the play-channel list, the version text and
// the two pages the update question opens.
#include "faults.h"
#include "gbk.h"
#include "services.h"
#include "site_pages.h"

namespace btseeker::world {
namespace {

// "*" followed by each host and a "*": the application takes the pieces between stars.
std::string hostList(const World& world)
{
    std::string body = "<!-- btseeker source hosts -->*";
    for (int i = 0; i < world.hostCount(); ++i) body += world.hostPort() + "*";
    return body + "\r\n";
}

// Web-player address prefixes split at "*"; the first one gets the info hash appended.
std::string playChannels(const World& world)
{
    return world.baseUrl() + "/webplay/?hash=*" + world.baseUrl() + "/webplay/?channel=2&hash=*";
}

std::string makerPage(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           title + "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n" + body +
           "\n</body>\n</html>\n";
}

}  // namespace

void registerMaker(httplib::Server& server, World& world)
{
    const auto get = [&](const char* path, auto answer) {
        server.Get(path, withFault(world, "maker", answer));
    };
    get("/soft/btseeker/yqdz.asp", [&world](const httplib::Request&, httplib::Response& res) {
        res.set_content(hostList(world), "text/html");
    });
    get("/soft/btseeker/bftd.asp", [&world](const httplib::Request&, httplib::Response& res) {
        res.set_content(playChannels(world), "text/html");
    });
    get("/soft/btseeker/bbxx.txt", [&world](const httplib::Request&, httplib::Response& res) {
        res.set_content(utf8ToGbk(world.versionText()).value_or(""), "text/plain; charset=gbk");
    });
    get("/soft/btseeker/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(makerPage("岚星全能搜", "<p>磁力搜索，在线播放，一步到位。</p>\n"
                                                "<p><a href=\"download.html\">下载最新版</a></p>"),
                        kHtmlUtf8);
    });
    get("/soft/btseeker/download.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            makerPage("岚星全能搜 下载", "<p>这是本地测试环境，没有可下载的文件。</p>"),
            kHtmlUtf8);
    });

    // GET /_world/version?announce=2.7 builds the usual announcement for that version;
    // GET /_world/version?text=... (UTF-8) sets the whole text.
    server.Get("/_world/version", [&world](const httplib::Request& req, httplib::Response& res) {
        std::string text =
            req.has_param("text")
                ? req.get_param_value("text")
                : defaultVersionText(req.get_param_value("announce"), world.baseUrl());
        if ((!req.has_param("text") && !req.has_param("announce")) || !utf8ToGbk(text)) {
            res.status = 400;
            res.set_content("give announce=VERSION or text=UTF-8 text GBK can hold\n",
                            "text/plain");
            return;
        }
        world.setVersionText(std::move(text));
        res.set_content("ok\n", "text/plain");
    });
    // GET /_world/hosts?count=N makes the host list name only the first N sources.
    server.Get("/_world/hosts", [&world](const httplib::Request& req, httplib::Response& res) {
        const std::string count = req.get_param_value("count");
        if (count.size() != 1 || count[0] < '0' || count[0] > '4') {
            res.status = 400;
            res.set_content("count must be 0 to 4\n", "text/plain");
            return;
        }
        world.setHostCount(count[0] - '0');
        res.set_content("ok\n", "text/plain");
    });
}

}  // namespace btseeker::world
