// How long the player's everyday controls hold the thread that draws the video. As in
// the app, one thread drains the engine's events, draws mpv's frames through the render
// API (the software renderer, as the view does without a graphics processor) at its
// paints, 16 ms apart, and makes the calls: Play/Pause, seeks, the volume, the track
// list and the status's polls while the sample video plays, one every 37 ms (out of step
// with the frames, so that some fall while a frame waits to be drawn and mpv's core
// waits with it), and the switch to the render API's video output at the set-up (made
// while the first medium plays, as the OpenGL view makes it). Each
// call is timed (goal: 20 ms for the longest, a tenth of the 200 ms within which the
// window must answer).

#include "playback/player_engine.h"
#include "sample_video.h"
#include "support/temp_folder.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using btseeker::playback::PlayerEngine;
using btseeker::playback::TrackKind;

constexpr int kWidth = 1280, kHeight = 720;
constexpr auto kPaintEvery = 16ms;
constexpr auto kCallEvery = 37ms;
double g_longestMs = 0;

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The view's thread: woken by the engine's events, drawing at its paints.
class DrawingThread {
public:
    explicit DrawingThread(PlayerEngine &engine)
        : m_engine(engine), m_pixels(std::size_t(kWidth) * kHeight * 4)
    {
        m_engine.SetWakeupHandler([this] { wake(); });
    }

    ~DrawingThread()
    {
        m_engine.SetWakeupHandler(nullptr);
        if (m_render != nullptr) {
            mpv_render_context_free(m_render);
        }
    }

    // The view's set-up: the render context, then the engine's switch to it (timed).
    bool startRendering(double &switchMs)
    {
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_render, m_engine.NativeHandle(), params) < 0) {
            m_render = nullptr;
            return false;
        }
        const auto start = Clock::now();
        m_engine.SetVideoOutput("libmpv");
        switchMs = since(start);
        return true;
    }

    // Turns the loop for the time or until the condition holds, with a call every
    // kCallEvery when one is given.
    void run(std::chrono::milliseconds time, const std::function<bool()> &until = {},
             const std::function<void()> &call = {})
    {
        auto nextPaint = Clock::now(), nextCall = Clock::now() + kCallEvery;
        for (const auto end = Clock::now() + time; Clock::now() < end;) {
            m_engine.ProcessEvents();
            if (until && until())
                return;
            if (Clock::now() >= nextPaint) {
                draw();
                nextPaint += kPaintEvery;
            }
            if (call && Clock::now() >= nextCall) {
                call();
                nextCall += kCallEvery;
            }
            std::unique_lock lock(m_mutex);
            m_woken.wait_until(lock, std::min(nextPaint, nextCall), [this] { return m_wakeups; });
            m_wakeups = false;
        }
    }

    int frames() const { return m_frames; }

private:
    void wake()
    {
        std::lock_guard lock(m_mutex);
        m_wakeups = true;
        m_woken.notify_all();
    }

    void draw()
    {
        if (m_render == nullptr || (mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) == 0)
            return;
        int size[2] = {kWidth, kHeight};
        std::size_t stride = kWidth * 4;
        int block = 0;  // the view's paint may not wait for the frame's time either
        mpv_render_param frame[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                    {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
                                    {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                    {MPV_RENDER_PARAM_SW_POINTER, m_pixels.data()},
                                    {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                    {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_render, frame);
        ++m_frames;
    }

    PlayerEngine &m_engine;
    mpv_render_context *m_render = nullptr;
    std::vector<unsigned char> m_pixels;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wakeups = false;
    int m_frames = 0;
};

void controlsWhileAVideoPlays(benchmark::State &state)
{
    btseeker::testing::TempFolder folder;
    const std::string video = folder.str("sample.mp4");
    if (!btseeker::testing::makeSampleVideo(video)) {
        state.SkipWithError("ffmpeg made no video");
        return;
    }
    PlayerEngine engine;
    if (engine.Create(0, 0, kWidth, kHeight, {"", "null", "null"}) <= 0) {
        state.SkipWithError("libmpv could not start");
        return;
    }
    DrawingThread thread(engine);
    double videoOutputMs = 0;
    const std::vector<std::pair<std::string, std::function<void()>>> controls = {
        {"pause", [&] { engine.Pause(); }},
        {"play", [&] { engine.Play(); }},
        {"seek", [&] { engine.SetPosition(500); }},  // keeps the sample playing
        {"is_seeking", [&] { engine.IsSeeking(); }},
        {"volume", [&] { engine.SetVolume(engine.GetVolume() == 80 ? 90 : 80); }},
        {"tracks", [&] { engine.GetTracks(TrackKind::Audio); }},
        {"status_polls", [&] { engine.GetPosition(), engine.GetDuration(), engine.GetBufferProgress(); }},
        {"seek_by", [&] { engine.SeekBy(300); }},
    };
    std::vector<double> longest(controls.size());
    std::size_t next = 0;
    const auto call = [&] {
        const auto start = Clock::now();
        controls[next].second();
        longest[next] = std::max(longest[next], since(start));
        next = (next + 1) % controls.size();
    };
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            engine.Open(video);
            thread.run(10s, [&] { return engine.GetState() == PlayerEngine::kPlaying; });
            if (engine.GetState() != PlayerEngine::kPlaying) {
                state.SkipWithError("the sample did not play");
                return;
            }
            // As the OpenGL view, which makes its render context at the first medium.
            if (round == 0 && !thread.startRendering(videoOutputMs)) {
                state.SkipWithError("no render context");
                return;
            }
            thread.run(4s, {}, call);
            engine.Close();
            thread.run(10s, [&] { return engine.GetState() == PlayerEngine::kNothingOpen; });
        }
    }
    double worst = videoOutputMs;
    state.counters["video_output_ms"] = videoOutputMs;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        state.counters[controls[i].first + "_ms"] = longest[i];
        worst = std::max(worst, longest[i]);
    }
    state.counters["longest_ms"] = worst;
    state.counters["frames"] = thread.frames();
    g_longestMs = std::max(g_longestMs, worst);
}

BENCHMARK(controlsWhileAVideoPlays)
    ->Name("player_controls_while_playing/sample")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("player controls while a video plays: longest call on the drawing thread "
                "%.1f ms (goal <= 20 ms)\n",
                g_longestMs);
    return 0;
}
