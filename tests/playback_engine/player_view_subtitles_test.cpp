// The video view on a display, drawing hostile subtitles at full-screen size: the 4 MiB
// subtitle of simultaneous cues beside a video is refused and costs the process little,
// and each of the heaviest subtitles the reader takes is drawn with the window's thread
// answering throughout. Each test runs in a process of its own (its peak memory is
// the test's).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "playback/player_engine.h"
#include "playback/player_view.h"
#include "support/hostile_inputs.h"
#include "support/tick_watch.h"
#include "view_test_suite.h"

namespace {

using btseeker::testing::pumpUntil;

using btseeker::playback::PlayerEngine;
using btseeker::playback::PlayerView;
using btseeker::playback::TrackKind;
using btseeker::testing::TickWatch;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryMeasured = false;  // the sanitizer's own memory would dominate
#else
constexpr bool kMemoryMeasured = true;
#endif

constexpr qint64 kLongestGapMs = 200;
constexpr long kMostPeakKiB = 256 * 1024;

void writeFile(const std::string &path, const std::string &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

class PlayerViewSubtitles : public btseeker::testing::ViewTestSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlayerView::renderingAvailable()) << "this suite needs a display";
        ASSERT_GT(m_engine.Create(0, 0, 1920, 1080, {"", "null", "null"}), 0);
        m_view = std::make_unique<PlayerView>(m_engine);
        m_view->resize(1920, 1080);
        m_view->show();
        QObject::connect(m_view.get(), &PlayerView::frameDrawn, [this] { ++m_frames; });
    }

    void TearDown() override
    {
        m_view.reset();
        m_engine.Destroy();
    }

    // Plays the medium until it ends or six seconds are up.
    void playToTheEnd()
    {
        pumpUntil([&] { return m_engine.GetState() == PlayerEngine::kNothingOpen
                               || m_engine.GetPosition() > 2700; },
                  6000);
    }

    PlayerEngine m_engine;
    std::unique_ptr<PlayerView> m_view;
    int m_frames = 0;
};

TEST_F(PlayerViewSubtitles, FourMiBOfSimultaneousCuesBesideTheVideoAreRefusedAndCostLittle)
{
    const std::string video = s_folder->str("beside.mp4");
    std::filesystem::copy_file(s_folder->str("sample.mp4"), video,
                               std::filesystem::copy_options::overwrite_existing);
    writeFile(s_folder->str("beside.srt"), btseeker::testing::simultaneousSrtCues(4 << 20));

    TickWatch ticks;
    ASSERT_TRUE(m_engine.Open(video));
    ASSERT_TRUE(pumpUntil([&] { return m_engine.GetState() == PlayerEngine::kPlaying; }, 10000));
    const int framesAtStart = m_frames;
    playToTheEnd();

    EXPECT_TRUE(m_engine.GetTracks(TrackKind::Subtitle).empty());
    EXPECT_GT(m_frames - framesAtStart, 10);
    EXPECT_LE(ticks.longestGap(), kLongestGapMs);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    RecordProperty("peakKiB", std::to_string(usage.ru_maxrss));
    if (kMemoryMeasured) {
        EXPECT_LE(usage.ru_maxrss, kMostPeakKiB);
    }
}

TEST_F(PlayerViewSubtitles, TheHeaviestAcceptedSubtitlesAreDrawnWithTheWindowAnswering)
{
    for (const auto &subtitle : btseeker::testing::heaviestAcceptedSubtitles()) {
        SCOPED_TRACE(subtitle.name);
        const std::string path = s_folder->str(subtitle.name);
        writeFile(path, subtitle.text);
        ASSERT_TRUE(m_engine.Open(s_folder->str("sample.mp4")));
        ASSERT_TRUE(pumpUntil([&] { return m_engine.GetState() == PlayerEngine::kPlaying; }, 10000));
        TickWatch ticks;
        ASSERT_TRUE(m_engine.AddSubtitle(path));
        const int framesAtStart = m_frames;
        playToTheEnd();

        EXPECT_EQ(m_engine.GetTracks(TrackKind::Subtitle).size(), 1U);
        EXPECT_GT(m_frames - framesAtStart, 10);
        EXPECT_LE(ticks.longestGap(), kLongestGapMs);
        RecordProperty(subtitle.name, std::to_string(ticks.longestGap()) + " ms");
        m_engine.Close();
        ASSERT_TRUE(pumpUntil([&] { return m_engine.GetState() == PlayerEngine::kNothingOpen; }, 5000));
    }
}

}  // namespace
