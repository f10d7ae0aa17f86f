// The engine on a real sample video, with mpv's null video and audio outputs.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <mpv/client.h>

#include "event_pump.h"
#include "playback/engine_archive.h"
#include "playback/player_engine.h"
#include "sample_video.h"
#include "support/temp_folder.h"

namespace {

using btseeker::playback::EngineSetup;
using btseeker::testing::EventPump;
using btseeker::playback::PlayerEngine;
using btseeker::testing::TempFolder;
using namespace std::chrono_literals;

class PlayerEngineOnSample : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TempFolder>();
        s_video = s_folder->str("sample.mp4");
        ASSERT_TRUE(btseeker::testing::makeSampleVideo(s_video)) << "ffmpeg made no video";
    }

    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        // No working mpv is a failure of the test, not a reason to skip it.
        ASSERT_GT(m_engine.Create(0, 0, 320, 240, m_setup), 0) << "libmpv could not start";
        m_pump = std::make_unique<EventPump>(m_engine);
    }

    void TearDown() override { m_pump.reset(); }

    bool reaches(int state, std::chrono::milliseconds timeout = 10s)
    {
        return waitFor([&] { return m_engine.GetState() == state; }, timeout);
    }

    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 10s)
    {
        return m_pump->until(condition, timeout);
    }

    // What mpv itself does, past the wrapper.
    bool mpvIdle()
    {
        int idle = 0;
        mpv_get_property(m_engine.NativeHandle(), "idle-active", MPV_FORMAT_FLAG, &idle);
        return idle != 0;
    }

    static std::unique_ptr<TempFolder> s_folder;
    static std::string s_video;
    EngineSetup m_setup{"", "null", "null"};
    PlayerEngine m_engine;
    std::unique_ptr<EventPump> m_pump;
};

std::unique_ptr<TempFolder> PlayerEngineOnSample::s_folder;
std::string PlayerEngineOnSample::s_video;

TEST_F(PlayerEngineOnSample, PlaysPausesSeeksAndClosesALocalFile)
{
    EXPECT_EQ(m_engine.GetState(), PlayerEngine::kNothingOpen);
    EXPECT_EQ(m_engine.GetVersion().rfind("mpv ", 0), 0u) << m_engine.GetVersion();

    ASSERT_TRUE(m_engine.Open(s_video));
    EXPECT_EQ(m_engine.GetState(), PlayerEngine::kOpening);  // until the drain says more
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying)) << m_engine.LastError();
    EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_NEAR(m_engine.GetDuration(), 3000, 150);
    const int start = m_engine.GetPosition();
    EXPECT_TRUE(waitFor([&] { return m_engine.GetPosition() >= start + 300; }, 10s));
    EXPECT_EQ(m_engine.GetBufferProgress(), 0);

    m_engine.Pause();
    ASSERT_TRUE(reaches(PlayerEngine::kPaused));
    m_engine.SetPosition(500);
    EXPECT_TRUE(waitFor([&] { return !m_engine.IsSeeking(); }, 10s));
    EXPECT_TRUE(waitFor([&] { return std::abs(m_engine.GetPosition() - 500) < 100; }, 10s))
        << m_engine.GetPosition();
    EXPECT_EQ(m_engine.GetState(), PlayerEngine::kPaused);

    m_engine.Play();
    EXPECT_TRUE(reaches(PlayerEngine::kPlaying));
    m_pump->takeStates();
    m_engine.Close();
    EXPECT_EQ(m_engine.GetState(), PlayerEngine::kClosing);
    EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen, 10s));
    EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{5, 6, 0}));
    EXPECT_EQ(m_engine.GetPosition(), 0);
    EXPECT_EQ(m_engine.GetDuration(), 0);
}

// Open and Close in one go, before any event was drained: the closing is reported and
// ends, although mpv never started the medium.
TEST_F(PlayerEngineOnSample, AStopWhileOpeningPassesThroughClosing)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_engine.Open(s_video));
        m_engine.Close();
        EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen));
        EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{0, 1, 6, 0}));
        EXPECT_TRUE(waitFor([&] { return mpvIdle(); }));
    }
    // Nothing started later on its own.
    ASSERT_TRUE(m_engine.Open(s_video));
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));
    EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{0, 1, 2, 5}));
}

// mpv expands a playlist or a folder into entries of its own; what it plays of them is
// the medium: its states, Pause and Close act on it.
TEST_F(PlayerEngineOnSample, APlaylistOrAFolderPlaysAsTheMedium)
{
    TempFolder folder;
    const std::string inside = folder.str("inside");
    std::filesystem::create_directory(inside);
    std::filesystem::copy_file(s_video, inside + "/sample.mp4");
    const std::string playlist = folder.str("list.m3u");
    std::ofstream(playlist) << s_video << "\n";

    for (const std::string &medium : {playlist, inside}) {
        SCOPED_TRACE(medium);
        ASSERT_TRUE(m_engine.Open(medium));
        ASSERT_TRUE(reaches(PlayerEngine::kPlaying)) << m_engine.LastError();
        EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{0, 1, 2, 5}));
        m_engine.Pause();
        EXPECT_TRUE(reaches(PlayerEngine::kPaused));
        m_engine.Play();
        EXPECT_TRUE(reaches(PlayerEngine::kPlaying));
        m_engine.Close();
        EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen));
        EXPECT_TRUE(waitFor([&] { return mpvIdle(); }));
        int64_t entries = -1;
        mpv_get_property(m_engine.NativeHandle(), "playlist-count", MPV_FORMAT_INT64, &entries);
        EXPECT_EQ(entries, 0);
        double position = -1;
        EXPECT_LT(mpv_get_property(m_engine.NativeHandle(), "time-pos", MPV_FORMAT_DOUBLE,
                                   &position),
                  0);  // nothing plays, so there is no position
        m_pump->takeStates();
    }
}

TEST_F(PlayerEngineOnSample, ReopeningWhilePlayingEndsPlayingTheNewMedium)
{
    ASSERT_TRUE(m_engine.Open(s_video));
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));
    m_engine.Pause();
    ASSERT_TRUE(reaches(PlayerEngine::kPaused));

    // The old medium's end arrives after the new open and must not count for it; the
    // pause does not carry over either.
    m_pump->takeStates();
    ASSERT_TRUE(m_engine.Open(s_video));
    EXPECT_TRUE(reaches(PlayerEngine::kPlaying));
    EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{3, 1, 2, 5}));
}

TEST_F(PlayerEngineOnSample, EndOfTheMediumAndFailedOpensReturnToNothingOpen)
{
    ASSERT_TRUE(m_engine.Open(s_video));
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));
    m_engine.SetPosition(2800);
    EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen, 10s));
    EXPECT_EQ(m_engine.LastError(), "");
    std::vector<int> states = m_pump->takeStates();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ((std::vector<int>(states.end() - 2, states.end())), (std::vector<int>{6, 0}));

    ASSERT_TRUE(m_engine.Open(s_folder->str("no-such-file.mp4")));
    EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen, 10s));
    EXPECT_NE(m_engine.LastError(), "");
    EXPECT_EQ(m_engine.LastOpenFailure(), PlayerEngine::OpenFailure::Unreadable);
    EXPECT_EQ(m_pump->takeStates(), (std::vector<int>{0, 1, 0}));

    for (const char *refused : {"av://lavfi:testsrc", "fd://0", "edl://a.mp4", "-", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(m_engine.Open(refused));
        EXPECT_EQ(m_engine.GetState(), PlayerEngine::kNothingOpen);
        EXPECT_EQ(m_engine.LastOpenFailure(), PlayerEngine::OpenFailure::Refused);
    }
}

TEST_F(PlayerEngineOnSample, VolumeConfigurationAndLogoAreKept)
{
    m_engine.SetVolume(40);
    EXPECT_EQ(m_engine.GetVolume(), 40);
    m_engine.SetVolume(250);
    EXPECT_EQ(m_engine.GetVolume(), 100);
    m_engine.SetVolume(-5);
    EXPECT_EQ(m_engine.GetVolume(), 0);

    const std::string guid = "{0A1B2C3D-0000-1111-2222-333344445555}";
    EXPECT_TRUE(m_engine.SetConfig(PlayerEngine::kConfigGuid, guid));
    EXPECT_EQ(m_engine.GetConfig(PlayerEngine::kConfigGuid), guid);
    EXPECT_EQ(m_engine.GetConfig(42), "");
    EXPECT_TRUE(m_engine.SetConfig(PlayerEngine::kConfigStreamCookie, "FTN5K=abc"));
    EXPECT_FALSE(m_engine.SetConfig(PlayerEngine::kConfigStreamCookie, "FTN5K=a\r\nX-Evil: 1"));
    EXPECT_EQ(m_engine.GetConfig(PlayerEngine::kConfigStreamCookie), "FTN5K=abc");

    const auto logo = btseeker::playback::embeddedEngineLogo();
    m_engine.SetCustomLogo(logo);
    EXPECT_EQ(m_engine.CustomLogo(), std::string(logo));
}

TEST_F(PlayerEngineOnSample, KeysFollowTheUnpackedInputBindings)
{
    TempFolder engineFolder;
    const auto check = btseeker::playback::ensureEngineUnpacked(
        btseeker::playback::embeddedEngineArchive(), {engineFolder.str(), ""});
    ASSERT_TRUE(check.ok());
    EXPECT_FALSE(m_engine.PressKey("SPACE"));  // nothing loaded yet
    ASSERT_TRUE(m_engine.LoadEngineFiles(engineFolder.str()));

    ASSERT_TRUE(m_engine.Open(s_video));
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));
    EXPECT_TRUE(m_engine.PressKey("SPACE"));
    EXPECT_TRUE(reaches(PlayerEngine::kPaused));
    EXPECT_TRUE(m_engine.PressKey("DOWN"));
    EXPECT_TRUE(waitFor([&] { return m_engine.GetVolume() == 95; })) << m_engine.GetVolume();
    EXPECT_FALSE(m_engine.PressKey("F12"));
}

TEST_F(PlayerEngineOnSample, AWorkerAndThePollingUiThreadMayCallAtOnce)
{
    std::atomic<bool> stop{false};
    std::thread poller([&] {
        while (!stop) {
            m_engine.GetState();
            m_engine.GetPosition();
            m_engine.GetDuration();
            m_engine.GetBufferProgress();
            m_engine.IsSeeking();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_engine.Open(s_video));
        EXPECT_TRUE(waitFor([&] { return m_engine.GetState() == PlayerEngine::kPlaying; }));
        m_engine.Close();
    }
    stop = true;
    poller.join();
    EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen, 10s));
}

// The stream server answers 403 unless the request carries the FTN5K cookie.
class CookieStreamServer {
public:
    explicit CookieStreamServer(std::string video) : m_video(std::move(video))
    {
        m_server.Get("/sample.mp4", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string cookie = req.get_header_value("Cookie");
            {
                std::lock_guard lock(m_mutex);
                m_cookies.push_back(cookie);
            }
            if (cookie != "FTN5K=abc") {
                res.status = 403;
                res.set_content("forbidden", "text/plain");
                return;
            }
            res.set_content(m_video, "video/mp4");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }

    ~CookieStreamServer()
    {
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }

    std::string url() const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/sample.mp4";
    }

    std::vector<std::string> cookies()
    {
        std::lock_guard lock(m_mutex);
        return m_cookies;
    }

private:
    std::string m_video;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_cookies;
};

TEST_F(PlayerEngineOnSample, StreamPlaysOnlyWithTheFtn5kCookie)
{
    CookieStreamServer server(btseeker::testing::readFile(s_video));
    ASSERT_GT(server.port(), 0);

    ASSERT_TRUE(m_engine.Open(server.url()));
    bool played = false;
    EXPECT_TRUE(waitFor([&] {
        const int state = m_engine.GetState();
        played = played || state == PlayerEngine::kPlaying;
        return state == PlayerEngine::kNothingOpen;
    }));
    EXPECT_FALSE(played);
    EXPECT_NE(m_engine.LastError(), "");
    ASSERT_FALSE(server.cookies().empty());
    EXPECT_EQ(server.cookies().front(), "");

    ASSERT_TRUE(m_engine.SetConfig(PlayerEngine::kConfigStreamCookie, "FTN5K=abc"));
    ASSERT_TRUE(m_engine.Open(server.url()));
    EXPECT_TRUE(reaches(PlayerEngine::kPlaying)) << m_engine.LastError();
    EXPECT_EQ(server.cookies().back(), "FTN5K=abc");
    m_engine.Close();
    EXPECT_TRUE(reaches(PlayerEngine::kNothingOpen, 10s));
}

TEST(PlayerEngineNotCreated, EveryCallIsAHarmlessNoOp)
{
    PlayerEngine engine;
    EXPECT_EQ(engine.Handle(), 0);
    EXPECT_FALSE(engine.Open("/tmp/anything.mp4"));
    engine.Play();
    engine.Pause();
    engine.Close();
    engine.SetPosition(1000);
    engine.SetVolume(50);
    engine.SetCustomLogo("png");
    engine.SetVideoOutput("null");
    engine.ProcessEvents();
    EXPECT_EQ(engine.GetState(), PlayerEngine::kNothingOpen);
    EXPECT_EQ(engine.GetDuration(), 0);
    EXPECT_EQ(engine.GetPosition(), 0);
    EXPECT_EQ(engine.GetVolume(), 0);
    EXPECT_EQ(engine.GetBufferProgress(), 0);
    EXPECT_FALSE(engine.IsSeeking());
    EXPECT_FALSE(engine.SetConfig(PlayerEngine::kConfigGuid, "x"));
    EXPECT_EQ(engine.GetConfig(PlayerEngine::kConfigGuid), "");
    EXPECT_EQ(engine.GetVersion(), "");
    EXPECT_EQ(engine.CustomLogo(), "");
    EXPECT_FALSE(engine.PressKey("SPACE"));
    engine.Destroy();
}

}  // namespace
