#pragma once
// The app's history: read and changed from one thread (the UI's), written to the
// store by a worker thread, so that no change holds the caller for longer than a
// copy in memory and a queue's lock.
//
// The constructor opens the store and reads it whole; the caller waits for that
// once, at start. From then on the reads come from a copy in memory which each
// change updates at once; the same change is queued for the worker, which writes
// the queue to the store in order. Saves of one play still waiting in the queue
// are merged into the newest. The destructor writes what is queued before it
// returns: the position saved at exit is kept.
//
// When the store is or becomes unavailable the copy in memory keeps working for
// the rest of the run. notice() says what opening found; a later failure is
// handed once to onFailure, on the worker thread.

#include "history/history_store.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace btseeker::history {

class Keeper {
public:
    using FailureHandler = std::function<void(const std::string &failure)>;

    explicit Keeper(std::string path, FailureHandler onFailure = {});
    ~Keeper();
    Keeper(const Keeper &) = delete;
    Keeper &operator=(const Keeper &) = delete;

    bool available() const { return m_available; }  // as opened
    const std::string &notice() const { return m_notice; }

    const std::vector<Play> &plays() const { return m_plays; }  // newest first
    std::optional<Play> play(const std::string &key) const;
    const std::vector<std::string> &keywords() const { return m_keywords; }  // newest first

    // lastPlayedMs of 0 is taken as now.
    void savePlay(Play play);
    void clearPlays();
    // Blank keywords are not kept.
    void addKeyword(const std::string &keyword);
    void clearKeywords();

    // Blocks until everything changed so far is in the store (or dropped
    // because the store is unavailable).
    void waitUntilWritten();

private:
    struct ClearPlays {};
    struct Keyword {
        std::string text;
        std::int64_t searchedMs;
    };
    struct ClearKeywords {};
    using Job = std::variant<Play, ClearPlays, Keyword, ClearKeywords>;

    void enqueue(Job job);
    void queuePlay(Play play);
    void run();
    void write(Store &store, const Job &job);

    // The caller's thread only.
    std::vector<Play> m_plays;
    std::vector<std::string> m_keywords;
    bool m_available = false;
    std::string m_notice;

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Job> m_queue;
    bool m_writing = false;
    bool m_stopping = false;

    // The worker's.
    std::optional<Store> m_store;
    FailureHandler m_onFailure;
    std::thread m_worker;
};

std::int64_t nowMs();

}  // namespace btseeker::history
