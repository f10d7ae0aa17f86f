#include "player_test_support.h"

#include "net/charset.h"
#include "search_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>

namespace playertest {

EngineOptions::EngineOptions() = default;

PlayerOptions EngineOptions::options()
{
    PlayerOptions options;
    options.engineSetup.videoOutput = "null";
    options.engineSetup.audioOutput = "null";
    const std::string path = folder.path().toStdString();
    options.engineFolders = btseeker::playback::EngineFolders{path, path};
    options.endProcess = [this](int code) { endedWith.push_back(code); };
    return options;
}

PlayerWindow::PlayerWindow(btseeker::config::Settings settings, OnlinePlay::FetchFactory fetch)
    : search(std::make_unique<searchtest::BoundWindow>(std::move(settings)))
{
    player = bindPlayer(*search->window, search->binding.searchPage, engine.options(),
                        std::move(fetch));
}

PlayerWindow::~PlayerWindow() = default;

MainWindow &PlayerWindow::window() { return *search->window; }

btseeker::config::Settings worldPlaySettings()
{
    btseeker::config::Settings settings = searchtest::worldSettings();
    const std::string host = searchtest::world().hostPort();
    settings.vodHost = host;
    settings.vodFallbackHost = host;
    settings.addressHost = host;
    settings.addressPassPhrase = "1234567abcde";  // the world's default
    return settings;
}

btseeker::config::Settings scriptedSettings()
{
    btseeker::config::Settings settings;
    settings.vodHost = "vod.test";
    settings.vodFallbackHost = "fallback.test";
    settings.addressHost = "address.test";
    settings.addressPassPhrase = "1234567abcde";
    settings.engineGuid = "{00000000-0000-0000-0000-000000000000}";
    return settings;
}

void ScriptedServices::answer(const std::string &urlPart, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_answers.emplace_back(urlPart, std::move(body));
}

void ScriptedServices::hold(const std::string &urlPart)
{
    std::lock_guard lock(m_mutex);
    m_held.push_back(urlPart);
}

void ScriptedServices::release(const std::string &urlPart)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_held, urlPart);
    }
    m_released.notify_all();
}

std::vector<std::string> ScriptedServices::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedServices::requestsContaining(const std::string &part) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [&](auto &url) {
        return url.find(part) != std::string::npos;
    }));
}

OnlinePlay::FetchFactory ScriptedServices::factory()
{
    return [this](const std::atomic<bool> *cancel) {
        return [this, cancel](const std::string &url) { return fetch(url, cancel); };
    };
}

std::string ScriptedServices::fetch(const std::string &url, const std::atomic<bool> *cancel)
{
    std::unique_lock lock(m_mutex);
    m_requests.push_back(url);
    const auto heldHere = [&] {
        return std::any_of(m_held.begin(), m_held.end(),
                           [&](const std::string &part) { return url.find(part) != url.npos; });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heldHere() && !(cancel && cancel->load()) &&
           std::chrono::steady_clock::now() < deadline)
        m_released.wait_for(lock, std::chrono::milliseconds(20));
    for (const auto &[part, body] : m_answers)
        if (url.find(part) != std::string::npos)
            return body;
    return {};
}

std::string vodAnswer(int count, const std::string &prefix)
{
    std::string body = "{\"ret\":0,\"msg\":\"ok\",\"subfiles\":[";
    for (int i = 0; i < count; ++i) {
        body += i == 0 ? "\r\n" : ",\r\n";
        body += "{\"name\":\"" +
                btseeker::charset::percentEncodeAll(prefix + std::to_string(i) + ".mp4") +
                "\",\"index\":" + std::to_string(i) + ",\"file_size\":" +
                std::to_string(1048576LL * (i + 1)) + ",\"file_type\":\"video\"}";
    }
    return body + "]}\r\n";
}

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

QString fromGbk(const std::string &gbk)
{
    return QString::fromStdString(btseeker::charset::gbkToUtf8(gbk));
}

}  // namespace playertest
