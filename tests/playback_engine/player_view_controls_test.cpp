// The video view on a display with the sample playing, as the player page uses it: its
// status polled every 100 ms, Play/Pause, seeks, the volume and the track list used while
// the view draws. The window's thread must answer throughout: mpv's core may wait for a
// frame to be drawn, and a call that waited for the core would wait with it (up to the
// 200 ms after which mpv stops waiting).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "playback/player_engine.h"
#include "playback/player_view.h"
#include "support/tick_watch.h"
#include "view_test_suite.h"

namespace {

using btseeker::testing::pumpUntil;

using btseeker::playback::PlayerEngine;
using btseeker::playback::PlayerView;
using btseeker::playback::TrackKind;
using btseeker::testing::TickWatch;

// Many times the longest call measured (1 ms), and half the 200 ms of a call that
// waits for mpv until it stops waiting.
constexpr qint64 kLongestCallMs = 100;

class PlayerViewControls : public btseeker::testing::ViewTestSuite {};

TEST_F(PlayerViewControls, PlayPauseSeeksAndPollsNeverHoldTheWindow)
{
    ASSERT_TRUE(PlayerView::renderingAvailable()) << "this suite needs a display";
    PlayerEngine engine;
    ASSERT_GT(engine.Create(0, 0, 1920, 1080, {"", "null", "null"}), 0);
    PlayerView view(engine);
    view.resize(1920, 1080);
    view.show();
    int frames = 0;
    QObject::connect(&view, &PlayerView::frameDrawn, [&] { ++frames; });

    // The calls themselves are timed: a frame drawn in between is not theirs.
    std::map<std::string, qint64> longest;
    const auto timed = [&](const char *name, const std::function<void()> &call) {
        QElapsedTimer timer;
        timer.start();
        call();
        longest[name] = std::max(longest[name], timer.elapsed());
    };
    QTimer status;
    QObject::connect(&status, &QTimer::timeout, [&] {
        timed("the status's polls", [&] {
            engine.GetState();
            engine.GetPosition();
            engine.GetDuration();
            engine.GetBufferProgress();
        });
    });
    status.start(100);
    // One control every 37 ms, out of step with the 40 ms between frames, so that
    // each is used at every moment of a frame's course, also while one waits to be drawn.
    const std::vector<std::pair<const char *, std::function<void()>>> controls = {
        {"Pause", [&] { engine.Pause(); }},
        {"Play", [&] { engine.Play(); }},
        {"SetPosition", [&] { engine.SetPosition(500); }},
        {"IsSeeking", [&] { engine.IsSeeking(); }},
        {"SetVolume", [&] { engine.SetVolume(60); }},
        {"GetVolume", [&] { engine.GetVolume(); }},
        {"GetTracks", [&] { engine.GetTracks(TrackKind::Audio); }},
        {"SeekBy", [&] { engine.SeekBy(300); }},
    };
    size_t next = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        timed(controls[next].first, controls[next].second);
        next = (next + 1) % controls.size();
    });
    qint64 longestGap = 0;  // of the window while the controls are used: reported, not judged
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(engine.Open(s_folder->str("sample.mp4")));
        ASSERT_TRUE(pumpUntil([&] { return engine.GetState() == PlayerEngine::kPlaying; }, 10000));
        TickWatch ticks;
        user.start(37);
        // The seeks back keep the three seconds of the sample playing.
        pumpUntil([] { return false; }, 4000);
        user.stop();
        longestGap = std::max(longestGap, ticks.longestGap());
        engine.Close();
        ASSERT_TRUE(pumpUntil([&] { return engine.GetState() == PlayerEngine::kNothingOpen; }, 5000));
    }
    RecordProperty("longestGapMs", std::to_string(longestGap));
    std::printf("longest gap of the window: %lld ms\n", static_cast<long long>(longestGap));
    EXPECT_GT(frames, 30);
    for (const auto &[name, ms] : longest) {
        EXPECT_LE(ms, kLongestCallMs) << name;
        RecordProperty(name, std::to_string(ms) + " ms");
        std::printf("longest %s: %lld ms\n", name.c_str(), static_cast<long long>(ms));
    }
}

}  // namespace
