#pragma once
// Runs blocking work on a thread of its own and hands the result to the UI thread.
// The result is dropped when the context object is gone by then; workers never
// touch widgets.

#include <QObject>
#include <QThread>

#include <memory>
#include <utility>

namespace btseeker::app {

template <typename Work, typename Done>
void runOnWorker(QObject *context, Work work, Done done)
{
    using Result = decltype(work());
    auto result = std::make_shared<Result>();
    QThread *thread = QThread::create([result, work = std::move(work)]() mutable {
        *result = work();
    });
    QObject::connect(thread, &QThread::finished, context,
                     [result, done = std::move(done)]() mutable { done(std::move(*result)); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace btseeker::app
