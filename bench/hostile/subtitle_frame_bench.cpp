// What the heaviest subtitles the checked reader takes cost a frame: each is read as the
// app reads it and drawn over the sample video by mpv's software renderer at 1920 x 1080
// (the view's renderer where OpenGL would be a software rasteriser), every frame timed.
// The worst frame is the longest the window's thread is held by one (goal: 100 ms, half
// of the 200 ms within which the window must answer); "none" is the video alone.

#include "playback/subtitle_files.h"
#include "sample_video.h"
#include "support/hostile_inputs.h"
#include "support/temp_folder.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;
double g_worstFrameMs = 0;

// Plays the video for six seconds with the subtitle source (none when empty) and gives
// the longest and the mean frame; false when mpv would not play.
bool drawFrames(const std::string &video, const std::string &subtitle, double &worst, double &mean)
{
    mpv_handle *mpv = mpv_create();
    for (const auto &[name, value] : {std::pair{"vo", "libmpv"}, {"ao", "null"}, {"terminal", "no"},
                                      {"sub-auto", "no"}, {"loop-file", "inf"}})
        mpv_set_option_string(mpv, name, value);
    mpv_render_context *render = nullptr;
    mpv_render_param create[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_initialize(mpv) < 0 || mpv_render_context_create(&render, mpv, create) < 0) {
        mpv_terminate_destroy(mpv);
        return false;
    }
    const char *load[] = {"loadfile", video.c_str(), nullptr};
    mpv_command(mpv, load);
    bool loaded = false;
    for (const auto start = Clock::now(); !loaded && Clock::now() - start < std::chrono::seconds(10);)
        loaded = mpv_wait_event(mpv, 0.1)->event_id == MPV_EVENT_FILE_LOADED;
    if (loaded && !subtitle.empty()) {
        const char *add[] = {"sub-add", subtitle.c_str(), "select", nullptr};
        loaded = mpv_command(mpv, add) >= 0;
    }
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 4);
    int size[2] = {kWidth, kHeight};
    std::size_t stride = kWidth * 4;
    mpv_render_param frame[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
                                {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                                {MPV_RENDER_PARAM_INVALID, nullptr}};
    worst = 0;
    double total = 0;
    int frames = 0;
    for (const auto start = Clock::now(); loaded && Clock::now() - start < std::chrono::seconds(6);) {
        if ((mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) != 0) {
            const auto before = Clock::now();
            mpv_render_context_render(render, frame);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
        }
        mpv_wait_event(mpv, 0.005);
    }
    mean = frames > 0 ? total / frames : 0;
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
    return loaded && frames > 0;
}

void frameWithSubtitle(benchmark::State &state, const btseeker::testing::NamedSubtitle &subtitle)
{
    btseeker::testing::TempFolder folder;
    const std::string video = folder.str("sample.mp4");
    if (!btseeker::testing::makeSampleVideo(video)) {
        state.SkipWithError("ffmpeg made no video");
        return;
    }
    std::string source;
    if (!subtitle.text.empty()) {
        const std::string path = folder.str(subtitle.name);
        std::FILE *file = std::fopen(path.c_str(), "wb");
        std::fwrite(subtitle.text.data(), 1, subtitle.text.size(), file);
        std::fclose(file);
        const btseeker::playback::SubtitleSource read = btseeker::playback::readSubtitleFile(path);
        if (!read.refusal.empty()) {
            state.SkipWithError(("refused: " + read.refusal).c_str());
            return;
        }
        source = read.source;
    }
    double worst = 0, mean = 0;
    for (auto _ : state) {
        if (!drawFrames(video, source, worst, mean)) {
            state.SkipWithError("mpv drew nothing");
            return;
        }
    }
    g_worstFrameMs = std::max(g_worstFrameMs, worst);
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = mean;
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("subtitle_frame/none", frameWithSubtitle,
                                 btseeker::testing::NamedSubtitle{})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const auto &subtitle : btseeker::testing::heaviestAcceptedSubtitles())
        benchmark::RegisterBenchmark(("subtitle_frame/" + subtitle.name).c_str(), frameWithSubtitle,
                                     subtitle)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("heaviest accepted subtitles at 1920 x 1080: worst frame %.1f ms (goal <= 100 ms)\n",
                g_worstFrameMs);
    return 0;
}
