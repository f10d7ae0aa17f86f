// The two file-list services of online play.
//
// Video-on-demand list: GET /req_subBT/info_hash/HASH/req_num/N/req_offset/O answers
//   {"ret":0,"msg":"ok","info_hash":"HASH","subfiles":[
//   {"name":"%E7%94%...","index":0,"file_size":641728512,"file_type":"video"},...]}
// with names as percent-encoded UTF-8; files it cannot play carry the mark 【无效链接】.
// A hash it does not know gets an empty list.
//
// Fallback list: GET /80/bts.php?url=HASH&o=/req_num/N/req_offset/O answers
//   {"status": 1, "hash": "HASH", "files": [
//   {"index": 0, "name": "甄嬛传 第01集.mp4", "length": 641728512},...]}
// with plain UTF-8 names; an unknown hash gets {"status": 0, "files": []}.
//
// Fault targets "vod" and "vodFallback" (refuse/garbage on "vod" makes the player use the
// fallback; on both, the lookup fails).
#include "faults.h"
#include "play_files.h"
#include "services.h"
#include "site_pages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

namespace btseeker::world {
namespace {

constexpr size_t kMostEntries = 1000;

struct Window {
    size_t count = kMostEntries;
    size_t offset = 0;
};

// "/req_num/N/req_offset/O", as both services take it; a part that is missing or not a
// number keeps its default.
Window readWindow(const std::string& text)
{
    static const std::regex pattern(R"(req_num/(\d{1,6})(?:/req_offset/(\d{1,9}))?)");
    Window window;
    std::smatch match;
    if (std::regex_search(text, match, pattern)) {
        window.count = std::min(kMostEntries, static_cast<size_t>(std::stoul(match[1])));
        if (match[2].matched) window.offset = std::stoul(match[2]);
    }
    return window;
}

template <typename Row>
void forFilesIn(const CatalogueEntry* entry, const Window& window, Row row)
{
    if (!entry) return;
    for (size_t i = window.offset; i < entry->files.size() && i - window.offset < window.count;
         ++i)
        row(i, entry->files[i]);
}

std::string vodList(const CatalogueEntry* entry, const Window& window)
{
    std::string body = entry ? "{\"ret\":0,\"msg\":\"ok\",\"info_hash\":\"" + entry->hash +
                                   "\",\"subfiles\":["
                             : "{\"ret\":-1,\"msg\":\"not found\",\"subfiles\":[";
    bool first = true;
    forFilesIn(entry, window, [&](size_t index, const TorrentFileEntry& file) {
        const bool playable = isPlayableName(file.name);
        const std::string name = playable ? file.name : file.name + "【无效链接】";
        body += first ? "\r\n" : ",\r\n";
        body += "{\"name\":\"" + percentEncodeAll(name) + "\",\"index\":" + std::to_string(index) +
                ",\"file_size\":" + std::to_string(sizeInBytes(file.size)) + ",\"file_type\":\"" +
                (playable ? "video" : "other") + "\"}";
        first = false;
    });
    return body + "]}\r\n";
}

std::string fallbackList(const CatalogueEntry* entry, const Window& window)
{
    if (!entry) return "{\"status\": 0, \"files\": []}\n";
    std::string body = "{\"status\": 1, \"hash\": \"" + entry->hash + "\", \"files\": [";
    bool first = true;
    forFilesIn(entry, window, [&](size_t index, const TorrentFileEntry& file) {
        body += first ? "\n" : ",\n";
        body += "{\"index\": " + std::to_string(index) + ", \"name\": " +
                nlohmann::json(file.name).dump(-1, ' ', false,
                                               nlohmann::json::error_handler_t::replace) +
                ", \"length\": " + std::to_string(sizeInBytes(file.size)) + "}";
        first = false;
    });
    return body + "\n]}\n";
}

}  // namespace

void registerVodLists(httplib::Server& server, World& world)
{
    server.Get(R"(/req_subBT/info_hash/([^/]*)(/.*)?)",
               withFault(world, "vod", [&world](const httplib::Request& req,
                                                httplib::Response& res) {
                   const auto* entry = findByHash(world.catalogue(), req.matches[1]);
                   res.set_content(vodList(entry, readWindow(req.matches[2])),
                                   "application/json; charset=utf-8");
               }));
    server.Get("/80/bts.php", withFault(world, "vodFallback", [&world](const httplib::Request& req,
                                                                        httplib::Response& res) {
                   const auto* entry = findByHash(world.catalogue(), req.get_param_value("url"));
                   res.set_content(fallbackList(entry, readWindow(req.get_param_value("o"))),
                                   "application/json; charset=utf-8");
               }));
}

}  // namespace btseeker::world
