#pragma once
// Shared pieces of the player tests: engine options with mpv's null outputs, settings
// for the local world's play services, scripted service answers, and waits.

#include "app/online/online_play.h"
#include "app/player/player_page.h"
#include "app/player/player_page_binding.h"
#include "config/settings.h"

#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MainWindow;

namespace searchtest {
struct BoundWindow;
}

namespace playertest {

// The null video and audio outputs and an engine folder of its own (a temporary one).
struct EngineOptions {
    EngineOptions();
    QTemporaryDir folder;
    std::vector<int> endedWith;  // exit codes handed to endProcess
    PlayerOptions options();
};

// The search-page tests' world settings plus the world's play services.
btseeker::config::Settings worldPlaySettings();

// Answers service requests by the first registered URL part they contain (empty when
// none matches) and records every URL. A held URL part waits until released (bounded,
// and given up when the request is cancelled).
class ScriptedServices {
public:
    void answer(const std::string &urlPart, std::string body);
    void hold(const std::string &urlPart);
    void release(const std::string &urlPart);
    std::vector<std::string> requests() const;
    int requestsContaining(const std::string &part) const;
    OnlinePlay::FetchFactory factory();

private:
    std::string fetch(const std::string &url, const std::atomic<bool> *cancel);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<std::pair<std::string, std::string>> m_answers;
    std::vector<std::string> m_held;
    std::vector<std::string> m_requests;
};

// A video-on-demand answer of `count` entries "file N.mp4" (UTF-8, percent-encoded).
std::string vodAnswer(int count, const std::string &prefix = "file ");

// Settings whose services all answer from ScriptedServices (any host will do).
btseeker::config::Settings scriptedSettings();

// A window with the search page and the player bound (engine on the null outputs), shown.
struct PlayerWindow {
    explicit PlayerWindow(btseeker::config::Settings settings,
                          OnlinePlay::FetchFactory fetch = {});
    ~PlayerWindow();
    MainWindow &window();

    EngineOptions engine;
    std::unique_ptr<searchtest::BoundWindow> search;
    PlayerBinding player;
};

// Runs the event loop until the condition holds (true) or the time is up (false).
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000);

QString fromGbk(const std::string &gbk);

}  // namespace playertest
