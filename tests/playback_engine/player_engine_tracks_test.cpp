// Tracks and subtitles on the local world's sample with tracks: two audio tracks, an
// embedded subtitle track, and a UTF-8 and a GBK subtitle file beside a local copy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "event_pump.h"
#include "net/charset.h"
#include "playback/player_engine.h"
#include "support/temp_folder.h"
#include "world/world_launcher.h"

namespace {

using btseeker::charset::gbk;
using btseeker::playback::EngineTrack;
using btseeker::playback::PlayerEngine;
using btseeker::playback::TrackKind;
using btseeker::testing::EventPump;
using btseeker::testing::TempFolder;
using namespace std::chrono_literals;

// The id of the selected track; nothing when none is.
std::optional<long long> selectedId(const std::vector<EngineTrack> &tracks)
{
    for (const EngineTrack &track : tracks) {
        if (track.selected) {
            return track.id;
        }
    }
    return std::nullopt;
}

class EngineTracks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A local copy under a Chinese name: the GBK path must reach the files beside it.
        namespace fs = std::filesystem;
        const fs::path samples = btseeker::world::WorldProcess::samplesDir();
        m_video = m_folder.str("千与千寻.mkv");
        fs::copy_file(samples / "tracks.mkv", m_video);
        fs::copy_file(samples / "tracks.srt", m_folder.str("千与千寻.srt"));
        fs::copy_file(samples / "tracks.gbk.srt", m_folder.str("千与千寻.gbk.srt"));
        ASSERT_GT(m_engine.Create(0, 0, 320, 240, {"", "null", "null"}), 0);
        m_engine.SetTrackListHandler([this] { ++m_trackListChanges; });
        m_pump = std::make_unique<EventPump>(m_engine);
    }

    void TearDown() override { m_pump.reset(); }

    void openPaused()
    {
        ASSERT_TRUE(m_engine.Open(gbk(m_video)));
        ASSERT_TRUE(reaches(PlayerEngine::kPlaying)) << m_engine.LastError();
        m_engine.Pause();
        ASSERT_TRUE(reaches(PlayerEngine::kPaused));
    }

    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 10s)
    {
        return m_pump->until(condition, timeout);
    }

    bool reaches(int state)
    {
        return waitFor([&] { return m_engine.GetState() == state; });
    }

    // The subtitle line at a position of the paused medium (UTF-8).
    bool showsAt(int milliseconds, const std::string &utf8)
    {
        m_engine.SetPosition(milliseconds);
        return waitFor([&] { return m_engine.GetSubtitleText() == gbk(utf8); });
    }

    TempFolder m_folder;
    std::string m_video;
    PlayerEngine m_engine;
    std::unique_ptr<EventPump> m_pump;
    std::atomic<int> m_trackListChanges{0};
};

TEST_F(EngineTracks, ListsTracksAndLoadsTheGbkFileBesideTheVideoAsTheRightCharacters)
{
    openPaused();
    const auto audio = m_engine.GetTracks(TrackKind::Audio);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].title, gbk("国语"));
    EXPECT_EQ(audio[0].language, "chi");
    EXPECT_EQ(audio[1].title, gbk("日语"));
    EXPECT_EQ(audio[1].language, "jpn");
    EXPECT_EQ(selectedId(audio), audio[0].id);

    // The embedded track, then the two files in name order; the first file is shown.
    ASSERT_TRUE(waitFor([&] { return m_engine.GetTracks(TrackKind::Subtitle).size() == 3; }));
    const auto subtitles = m_engine.GetTracks(TrackKind::Subtitle);
    EXPECT_EQ(subtitles[0].title, gbk("内嵌字幕"));
    EXPECT_FALSE(subtitles[0].external);
    EXPECT_EQ(subtitles[1].title, gbk("千与千寻.gbk.srt"));
    EXPECT_EQ(subtitles[2].title, gbk("千与千寻.srt"));
    EXPECT_TRUE(subtitles[1].external && subtitles[2].external);
    EXPECT_EQ(selectedId(subtitles), subtitles[1].id);
    EXPECT_TRUE(showsAt(10000, "简体中文字幕：长城"));
    EXPECT_TRUE(showsAt(40000, "第二句：黄河"));
    EXPECT_GT(m_trackListChanges.load(), 0);  // showsAt drained the events
}

TEST_F(EngineTracks, SwitchingTracksWhilePlayingKeepsThePositionAndZeroTurnsSubtitlesOff)
{
    openPaused();
    // The files beside are handed over one after the other, without waiting.
    ASSERT_TRUE(waitFor([&] { return m_engine.GetTracks(TrackKind::Subtitle).size() == 3; }));
    ASSERT_TRUE(showsAt(40000, "第二句：黄河"));
    const auto subtitles = m_engine.GetTracks(TrackKind::Subtitle);
    const auto audio = m_engine.GetTracks(TrackKind::Audio);
    ASSERT_EQ(subtitles.size(), 3u);
    ASSERT_EQ(audio.size(), 2u);
    m_engine.Play();
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));

    const auto switchesTo = [&](long long id, const std::string &utf8) {
        return m_engine.SelectTrack(TrackKind::Subtitle, id) && waitFor([&] {
                   return m_engine.GetSubtitleText() == gbk(utf8);
               });
    };
    EXPECT_TRUE(switchesTo(subtitles[0].id, "内嵌字幕 二"));
    EXPECT_TRUE(switchesTo(subtitles[2].id, "外挂字幕 UTF-8"));
    EXPECT_TRUE(m_engine.SelectTrack(TrackKind::Audio, audio[1].id));
    EXPECT_TRUE(waitFor(
        [&] { return selectedId(m_engine.GetTracks(TrackKind::Audio)) == audio[1].id; }));
    EXPECT_GE(m_engine.GetPosition(), 40000);  // no restart from the beginning
    EXPECT_EQ(m_engine.GetState(), PlayerEngine::kPlaying);

    EXPECT_TRUE(switchesTo(0, ""));
    EXPECT_EQ(selectedId(m_engine.GetTracks(TrackKind::Subtitle)), std::nullopt);
}

TEST_F(EngineTracks, AddedUtf16FileIsShownAndNothingIsAddedWithoutAMedium)
{
    const std::string path = m_folder.str("其他.srt");
    std::u16string text = u"1\n00:00:00,000 --> 00:01:00,000\n双字节 UTF-16\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    btseeker::testing::writeFile(path, bytes);
    EXPECT_FALSE(m_engine.AddSubtitle(gbk(path)));

    openPaused();
    ASSERT_TRUE(waitFor([&] { return m_engine.GetTracks(TrackKind::Subtitle).size() == 3; }));
    m_trackListChanges = 0;
    EXPECT_TRUE(m_engine.AddSubtitle(gbk(path)));
    EXPECT_TRUE(showsAt(5000, "双字节 UTF-16"));
    EXPECT_TRUE(waitFor([&] { return m_engine.GetTracks(TrackKind::Subtitle).size() == 4; }));
    EXPECT_TRUE(waitFor([&] { return m_trackListChanges.load() > 0; }));
    EXPECT_FALSE(m_engine.AddSubtitle(gbk(m_folder.str("missing.srt"))));
}

TEST_F(EngineTracks, SeekByMovesFromThePositionAndStopsAtTheStart)
{
    openPaused();
    m_engine.SetPosition(20000);
    ASSERT_TRUE(waitFor([&] { return std::abs(m_engine.GetPosition() - 20000) < 200; }));
    m_engine.SeekBy(5000);
    EXPECT_TRUE(waitFor([&] { return std::abs(m_engine.GetPosition() - 25000) < 200; }))
        << m_engine.GetPosition();
    m_engine.SeekBy(-30000);
    EXPECT_TRUE(waitFor([&] { return m_engine.GetPosition() < 200; })) << m_engine.GetPosition();
    EXPECT_EQ(m_engine.GetState(), PlayerEngine::kPaused);
}

}  // namespace
