// The UI thread's cost of the history while a video plays: the player's position saves
// and a search's keyword, made on this thread as the app makes them, while libmpv plays
// a sample video and the keeper's worker writes to a store on disk. Each call is timed;
// the longest is the longest stall the history can cause (goal: 5 ms).

#include "event_pump.h"
#include "history/history_keeper.h"
#include "playback/player_engine.h"
#include "sample_video.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using btseeker::playback::PlayerEngine;

double g_longestStallMs = 0;

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void historyWritesWhileAVideoPlays(benchmark::State &state)
{
    btseeker::testing::TempFolder folder;
    const std::string video = folder.str("sample.mp4");
    if (!btseeker::testing::makeSampleVideo(video)) {
        state.SkipWithError("ffmpeg made no video");
        return;
    }
    PlayerEngine engine;
    if (engine.Create(0, 0, 320, 240, {"", "null", "null"}) <= 0) {
        state.SkipWithError("libmpv could not start");
        return;
    }
    btseeker::testing::EventPump pump(engine);
    btseeker::history::Keeper keeper(folder.str("data/history.sqlite3"));
    if (!keeper.available()) {
        state.SkipWithError(keeper.notice().c_str());
        return;
    }

    double longest = 0;
    std::int64_t saves = 0;
    for (auto _ : state) {
        engine.Open(video);
        if (!pump.until([&] { return engine.GetState() == PlayerEngine::kPlaying; }, 10s)) {
            state.SkipWithError("the sample did not play");
            break;
        }
        // While it plays: a save per engine wake-up (far more often than the app's one
        // every few seconds) and a keyword every 20th, so the worker is always writing.
        while (engine.GetState() == PlayerEngine::kPlaying) {
            btseeker::history::Play play{"btih:BENCH/" + std::to_string(saves % 3), "sample",
                                         engine.GetPosition(), engine.GetDuration(), 0};
            const auto start = Clock::now();
            keeper.savePlay(std::move(play));
            if (saves % 20 == 0)
                keeper.addKeyword("keyword " + std::to_string(saves % 70));
            longest = std::max(longest, since(start));
            ++saves;
            pump.until([] { return false; }, 1ms);  // the next wake-up, or 20 ms
        }
        engine.Close();
        pump.until([&] { return engine.GetState() == PlayerEngine::kNothingOpen; }, 10s);
        keeper.waitUntilWritten();
    }
    g_longestStallMs = std::max(g_longestStallMs, longest);
    state.counters["longest_ui_stall_ms"] = longest;
    state.counters["saves"] = static_cast<double>(saves);
}

BENCHMARK(historyWritesWhileAVideoPlays)
    ->Name("history_writes_while_playing/sample")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("history writes while a video plays: longest UI-thread stall %.3f ms (goal "
                "<= 5 ms)\n",
                g_longestStallMs);
    return 0;
}
