#include "app/jobs/cancellable_job.h"

#include <QDeadlineTimer>

namespace btseeker::app {

CancellableJob::~CancellableJob()
{
    cancel();
    for (const QPointer<QThread> &thread : m_threads) {
        if (thread) {
            thread->wait();
            delete thread.data();
        }
    }
}

bool CancellableJob::waitForWorkers(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (const QPointer<QThread> &thread : m_threads) {
        if (thread && !thread->wait(deadline))
            return false;
    }
    return true;
}

void CancellableJob::cancel()
{
    m_cancel->store(true);
    m_cancel->notify_all();
    ++m_state->generation;
    m_state->running = false;
}

unsigned CancellableJob::beginRun()
{
    cancel();
    // Each run has a flag of its own: the previous run's stays set.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_state->running = true;
    return m_state->generation;
}

void CancellableJob::launch(QThread *thread)
{
    std::erase_if(m_threads, [](const QPointer<QThread> &t) { return t.isNull(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.emplace_back(thread);
    thread->start();
}

}  // namespace btseeker::app
