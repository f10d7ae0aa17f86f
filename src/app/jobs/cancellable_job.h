#pragma once
// One kind of background work of a UI object, one run at a time.
//
// start() runs work(cancel) on a thread of its own and queues its result to done on the
// context object's thread. Starting again, or cancel(), sets the running work's cancel
// flag and makes its result stale: done runs only for the newest run, never after
// cancel(), and never once the job or the context is gone. The work reads only what it
// captured and the flag, never widgets. The destructor cancels and waits for every run
// still going, so what the work captured by reference outlives it; work that honours the
// flag ends promptly (work that has nothing to do but wait may block in
// cancel.wait(false): setting the flag notifies). Called on the context object's thread
// only.

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace btseeker::app {

class CancellableJob {
public:
    explicit CancellableJob(QObject *context) : m_context(context) {}
    ~CancellableJob();
    CancellableJob(const CancellableJob &) = delete;
    CancellableJob &operator=(const CancellableJob &) = delete;

    template <typename Work, typename Done>
    void start(Work work, Done done);
    void cancel();

    // Between start() and its done, or a cancel().
    bool running() const { return m_state->running; }
    // Counts start() and cancel() calls: a done that checks it after a nested event loop
    // (a message box) knows whether its run is still the newest.
    unsigned generation() const { return m_state->generation; }
    // Waits until every run, cancelled ones included, has returned; false on time-out.
    bool waitForWorkers(int timeoutMs);

private:
    struct State {
        unsigned generation = 0;
        bool running = false;
    };

    // Cancels the running work and begins a new run; returns its generation.
    unsigned beginRun();
    void launch(QThread *thread);

    QObject *m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::vector<QPointer<QThread>> m_threads;
};

template <typename Work, typename Done>
void CancellableJob::start(Work work, Done done)
{
    using Result = std::invoke_result_t<Work &, const std::atomic<bool> &>;
    const unsigned generation = beginRun();
    auto result = std::make_shared<std::optional<Result>>();
    QThread *thread =
        QThread::create([result, cancel = m_cancel, work = std::move(work)]() mutable {
            result->emplace(work(*cancel));
        });
    QObject::connect(thread, &QThread::finished, m_context,
                     [state = std::weak_ptr<State>(m_state), generation, result,
                      done = std::move(done)]() mutable {
                         const std::shared_ptr<State> current = state.lock();
                         if (!current || current->generation != generation)
                             return;
                         current->running = false;
                         done(std::move(**result));
                     });
    launch(thread);
}

}  // namespace btseeker::app
