#pragma once
// Drains a PlayerEngine's events on the test thread, as the video view does on the UI
// thread, and records the engine's state transitions.

#include "playback/player_engine.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace btseeker::testing {

using namespace std::chrono_literals;

// The test thread owns the engine's event drain: it waits for mpv's wakeup (or, for
// values that change with playing time, a short bound), drains, and checks again.
class EventPump {
public:
    explicit EventPump(playback::PlayerEngine &engine) : m_engine(engine)
    {
        m_engine.SetWakeupHandler([this] {
            std::lock_guard lock(m_mutex);
            m_woken = true;
            m_wakeup.notify_all();
        });
        m_engine.SetStateListener([this](int from, int to) {
            std::lock_guard lock(m_mutex);
            m_transitions.emplace_back(from, to);
        });
    }

    ~EventPump()
    {
        m_engine.SetWakeupHandler(nullptr);
        m_engine.SetStateListener(nullptr);
    }

    bool until(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            m_engine.ProcessEvents();
            if (condition()) {
                return true;
            }
            std::unique_lock lock(m_mutex);
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            m_wakeup.wait_for(lock, 20ms, [this] { return m_woken; });
            m_woken = false;
        }
    }

    // The states passed through since the last call, starting with the one left first.
    std::vector<int> takeStates()
    {
        std::lock_guard lock(m_mutex);
        std::vector<int> states;
        for (const auto &[from, to] : m_transitions) {
            if (states.empty()) {
                states.push_back(from);
            }
            states.push_back(to);
        }
        m_transitions.clear();
        return states;
    }

private:
    playback::PlayerEngine &m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wakeup;
    bool m_woken = false;
    std::vector<std::pair<int, int>> m_transitions;
};

}  // namespace btseeker::testing
