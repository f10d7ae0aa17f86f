// The stream server: GET /stream/HASH/INDEX serves the sample video (five seconds of test
// picture and tone, made with ffmpeg at build time) for every file of the catalogue, or the
// sample with tracks for entries that ask for it, with byte ranges (206 and Content-Range). A request without the cookie "FTN5K=COOKIE" that
// the address service hands out gets 403. Fault target "stream".
#include "faults.h"
#include "play_files.h"
#include "services.h"

#include <fstream>
#include <memory>
#include <sstream>

#ifndef BTSEEKER_WORLD_SAMPLE_VIDEO
#define BTSEEKER_WORLD_SAMPLE_VIDEO ""
#endif
#ifndef BTSEEKER_WORLD_TRACK_SAMPLE
#define BTSEEKER_WORLD_TRACK_SAMPLE ""
#endif

namespace btseeker::world {
namespace {

// True when one of the request's cookies is FTN5K with the stream cookie's value.
bool hasStreamCookie(const httplib::Request& req)
{
    const std::string wanted = std::string("FTN5K=") + kStreamCookie;
    const size_t headers = req.get_header_value_count("Cookie");
    for (size_t h = 0; h < headers; ++h) {
        std::istringstream pairs(req.get_header_value("Cookie", h));
        std::string pair;
        while (std::getline(pairs, pair, ';')) {
            const size_t first = pair.find_first_not_of(' ');
            const size_t last = pair.find_last_not_of(' ');
            if (first != std::string::npos && pair.substr(first, last - first + 1) == wanted)
                return true;
        }
    }
    return false;
}

}  // namespace

void registerStream(httplib::Server& server, World& world)
{
    const auto video = loadSampleVideo(BTSEEKER_WORLD_SAMPLE_VIDEO);
    const auto tracks = loadSampleVideo(BTSEEKER_WORLD_TRACK_SAMPLE);
    server.Get(R"(/stream/([0-9A-Fa-f]{40})/(\d{1,6}))",
               withFault(world, "stream", [&world, video, tracks](const httplib::Request& req,
                                                          httplib::Response& res) {
                   const CatalogueEntry* entry = findByHash(world.catalogue(), req.matches[1]);
                   if (!entry || std::stoul(req.matches[2]) >= entry->files.size()) {
                       res.status = 404;
                       res.set_content("no such file\n", "text/plain");
                       return;
                   }
                   if (!hasStreamCookie(req)) {
                       res.status = 403;
                       res.set_content("the stream cookie is missing\n", "text/plain");
                       return;
                   }
                   const bool withTracks = entry->sample == "tracks";
                   const auto& served = withTracks ? tracks : video;
                   if (!served) {
                       res.status = 503;
                       res.set_content("no sample video (made by ffmpeg at build time)\n",
                                       "text/plain");
                       return;
                   }
                   res.set_header("Accept-Ranges", "bytes");
                   res.set_content(*served, withTracks ? "video/x-matroska" : "video/mp4");
               }));
}

}  // namespace btseeker::world
