// A stream that stops sending for a while and then goes on, for the player's buffering:
//   /stalling/sample.mp4            the sample video, with byte ranges; a request that
//                                   reaches the armed byte stops sending there
//   /_world/stall?percent=P         arms the stall at P percent of the file's bytes
//   /_world/stall?release=1         lets every stopped request go on (the stall is spent)
// A stopped request goes on by itself after two minutes or when the world stops.
#include "play_files.h"
#include "services.h"
#include "world.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#ifndef BTSEEKER_WORLD_SAMPLE_VIDEO
#define BTSEEKER_WORLD_SAMPLE_VIDEO ""
#endif

namespace btseeker::world {
namespace {

class Stall {
public:
    void arm(size_t at)
    {
        std::lock_guard lock(m_mutex);
        m_at = at;
        m_armed = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_armed = false;
        }
        m_changed.notify_all();
    }
    // How far from `offset` a request may send now (at most `wanted` bytes): up to the
    // armed byte, and from there nothing until the stall is released.
    size_t sendable(size_t offset, size_t wanted, const World& world)
    {
        std::unique_lock lock(m_mutex);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (m_armed && offset >= m_at && !world.stopping() &&
               std::chrono::steady_clock::now() < giveUp)
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
        return m_armed && offset < m_at ? std::min(wanted, m_at - offset) : wanted;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_at = 0;
    bool m_armed = false;
};

}  // namespace

void registerStallingStream(httplib::Server& server, World& world)
{
    const auto video = loadSampleVideo(BTSEEKER_WORLD_SAMPLE_VIDEO);
    const auto stall = std::make_shared<Stall>();
    server.Get("/_world/stall", [video, stall](const httplib::Request& req, httplib::Response& res) {
        if (req.has_param("release")) {
            stall->release();
        } else if (req.has_param("percent") && video) {
            const size_t percent = std::min<size_t>(std::stoul(req.get_param_value("percent")), 100);
            stall->arm(video->size() * percent / 100);
        } else {
            res.status = 400;
            res.set_content("percent=P or release=1\n", "text/plain");
            return;
        }
        res.set_content("ok", "text/plain");
    });
    server.Get("/stalling/sample.mp4", [&world, video, stall](const httplib::Request&,
                                                               httplib::Response& res) {
        if (!video) {
            res.status = 503;
            res.set_content("no sample video (made by ffmpeg at build time)\n", "text/plain");
            return;
        }
        res.set_header("Accept-Ranges", "bytes");
        res.set_content_provider(
            video->size(), "video/mp4",
            [&world, video, stall](size_t offset, size_t length, httplib::DataSink& sink) {
                const size_t count = stall->sendable(offset, std::min<size_t>(length, 16384), world);
                return !world.stopping() && sink.write(video->data() + offset, count);
            });
    });
}

}  // namespace btseeker::world
