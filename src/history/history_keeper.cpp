#include "history/history_keeper.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace btseeker::history {

namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

bool blank(const std::string &text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Keeper::Keeper(std::string path, FailureHandler onFailure) : m_onFailure(std::move(onFailure))
{
    m_store.emplace(std::move(path));
    m_available = m_store->available();
    m_notice = m_store->notice();
    m_plays = m_store->plays();
    m_keywords = m_store->keywords();
    m_worker = std::thread([this] { run(); });
}

Keeper::~Keeper()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

std::optional<Play> Keeper::play(const std::string &key) const
{
    const auto found = std::find_if(m_plays.begin(), m_plays.end(),
                                    [&](const Play &play) { return play.key == key; });
    if (found == m_plays.end())
        return std::nullopt;
    return *found;
}

void Keeper::savePlay(Play play)
{
    if (play.lastPlayedMs == 0)
        play.lastPlayedMs = nowMs();
    std::erase_if(m_plays, [&](const Play &kept) { return kept.key == play.key; });
    m_plays.insert(m_plays.begin(), play);
    if (m_plays.size() > kMaxPlays)
        m_plays.resize(kMaxPlays);
    queuePlay(std::move(play));
}

void Keeper::clearPlays()
{
    m_plays.clear();
    enqueue(ClearPlays{});
}

void Keeper::addKeyword(const std::string &keyword)
{
    if (blank(keyword))
        return;
    std::erase(m_keywords, keyword);
    m_keywords.insert(m_keywords.begin(), keyword);
    if (m_keywords.size() > kMaxKeywords)
        m_keywords.resize(kMaxKeywords);
    enqueue(Keyword{keyword, nowMs()});
}

void Keeper::clearKeywords()
{
    m_keywords.clear();
    enqueue(ClearKeywords{});
}

void Keeper::waitUntilWritten()
{
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [&] { return m_queue.empty() && !m_writing; });
}

void Keeper::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void Keeper::queuePlay(Play play)
{
    {
        std::lock_guard lock(m_mutex);
        // A queued save of the same play is replaced, unless a clear stands
        // between them: the clear must not wipe the newer save.
        for (auto job = m_queue.rbegin(); job != m_queue.rend(); ++job) {
            if (std::holds_alternative<ClearPlays>(*job))
                break;
            if (auto *queued = std::get_if<Play>(&*job); queued && queued->key == play.key) {
                *queued = std::move(play);
                return;
            }
        }
        m_queue.push_back(std::move(play));
    }
    m_wake.notify_one();
}

void Keeper::run()
{
    bool reported = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;  // stopping, and everything is written
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        lock.unlock();
        write(*m_store, job);
        if (!reported && !m_store->failure().empty()) {
            reported = true;
            if (m_onFailure)
                m_onFailure(m_store->failure());
        }
        lock.lock();
        m_writing = false;
        if (m_queue.empty())
            m_written.notify_all();
    }
}

void Keeper::write(Store &store, const Job &job)
{
    if (!store.available())
        return;
    std::visit(Overloaded{
                   [&](const Play &play) { store.savePlay(play); },
                   [&](const ClearPlays &) { store.clearPlays(); },
                   [&](const Keyword &keyword) {
                       store.addKeyword(keyword.text, keyword.searchedMs);
                   },
                   [&](const ClearKeywords &) { store.clearKeywords(); },
               },
               job);
}

}  // namespace btseeker::history
