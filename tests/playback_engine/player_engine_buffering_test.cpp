// Buffering from a real stall: the world's stream stops sending part-way and goes on when
// the test lets it, and the engine goes from playing to buffering and back, on its own
// and after a seek while playing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "event_pump.h"
#include "playback/engine_archive.h"
#include "playback/player_engine.h"
#include "world/world_launcher.h"

namespace {

using btseeker::playback::PlayerEngine;
using btseeker::testing::EventPump;
using btseeker::world::WorldProcess;
using namespace std::chrono_literals;

class PlayerEngineOnAStallingStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world) << "the world did not start";
        ASSERT_GT(m_engine.Create(0, 0, 320, 240, {"", "null", "null"}), 0);
        m_pump.emplace(m_engine);
    }
    void TearDown() override
    {
        release();  // a failed test leaves no request waiting
        m_pump.reset();
    }

    bool reaches(int state, std::chrono::milliseconds timeout = 20s)
    {
        return m_pump->until([&] { return m_engine.GetState() == state; }, timeout);
    }
    bool stallAt(int percent)
    {
        return m_world->get("/_world/stall?percent=" + std::to_string(percent)) == "ok";
    }
    bool release() { return m_world && m_world->get("/_world/stall?release=1") == "ok"; }
    std::string url() const { return m_world->baseUrl() + "/stalling/sample.mp4"; }

    std::optional<WorldProcess> m_world = WorldProcess::start();
    PlayerEngine m_engine;
    std::optional<EventPump> m_pump;
};

TEST_F(PlayerEngineOnAStallingStream, PlayingBuffersWhileTheStreamStallsAndPlaysOnAfter)
{
    ASSERT_TRUE(stallAt(40));
    ASSERT_TRUE(m_engine.Open(url()));
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying)) << m_engine.LastError();
    m_pump->takeStates();
    ASSERT_TRUE(reaches(PlayerEngine::kBuffering));
    EXPECT_GT(m_engine.GetPosition(), 0);  // it played up to the stall
    ASSERT_TRUE(release());
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));
    EXPECT_EQ(m_pump->takeStates(),
              (std::vector<int>{PlayerEngine::kPlaying, PlayerEngine::kBuffering,
                                PlayerEngine::kPlaying}));
}

TEST_F(PlayerEngineOnAStallingStream, ASeekWhilePlayingBuffersUntilTheStreamGoesOn)
{
    ASSERT_TRUE(stallAt(50));
    ASSERT_TRUE(m_engine.Open(url()));
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying)) << m_engine.LastError();
    m_pump->takeStates();
    m_engine.SetPosition(3500);  // past the stall
    ASSERT_TRUE(reaches(PlayerEngine::kBuffering));
    ASSERT_TRUE(release());
    ASSERT_TRUE(reaches(PlayerEngine::kPlaying));
    EXPECT_GE(m_engine.GetPosition(), 3000);
    const std::vector<int> states = m_pump->takeStates();
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), PlayerEngine::kPlaying);
    EXPECT_EQ(states.back(), PlayerEngine::kPlaying);
    for (std::size_t i = 1; i + 1 < states.size(); ++i)
        EXPECT_EQ(states[i], PlayerEngine::kBuffering) << "state " << i;
}

}  // namespace
