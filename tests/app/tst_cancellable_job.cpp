// The background-job helper: results arrive queued on the context's thread, only for the
// newest run, never after a cancel or once the job or its context is gone, and the job's
// destruction waits for its work.

#include "app/jobs/cancellable_job.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

using btseeker::app::CancellableJob;

namespace {

// Work that runs until its run is cancelled and then reports the flag it saw.
struct UntilCancelled {
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    auto work() const
    {
        return [ended = ended](const std::atomic<bool> &cancel) {
            cancel.wait(false);
            ended->store(true);
            return -1;
        };
    }
};

}  // namespace

class CancellableJobTest : public QObject {
    Q_OBJECT
private slots:
    void resultArrivesQueuedOnTheContextThread();
    void onlyTheNewestRunDelivers();
    void cancelDropsTheResultAndStopsTheWork();
    void destructionWaitsForTheWorkAndDropsTheResult();
    void contextGoneFirstDropsTheResult();
    void waitForWorkersCoversCancelledRuns();
};

void CancellableJobTest::resultArrivesQueuedOnTheContextThread()
{
    QObject context;
    CancellableJob job(&context);
    std::vector<int> delivered;
    QThread *doneThread = nullptr;
    job.start([](const std::atomic<bool> &) { return 7; },
              [&](int value) {
                  delivered.push_back(value);
                  doneThread = QThread::currentThread();
              });
    QVERIFY(job.running());
    QVERIFY(delivered.empty());  // never from inside start()
    QTRY_COMPARE(delivered, std::vector<int>{7});
    QCOMPARE(doneThread, context.thread());
    QVERIFY(!job.running());
}

void CancellableJobTest::onlyTheNewestRunDelivers()
{
    QObject context;
    CancellableJob job(&context);
    std::vector<int> delivered;
    const UntilCancelled first;
    job.start(first.work(), [&](int value) { delivered.push_back(value); });
    job.start([](const std::atomic<bool> &) { return 2; },
              [&](int value) { delivered.push_back(value); });
    QTRY_VERIFY(first.ended->load());  // restarting cancelled the first run
    QTRY_COMPARE(delivered, std::vector<int>{2});
    QCoreApplication::processEvents();
    QCOMPARE(delivered, std::vector<int>{2});
}

void CancellableJobTest::cancelDropsTheResultAndStopsTheWork()
{
    QObject context;
    CancellableJob job(&context);
    bool delivered = false;
    const UntilCancelled work;
    job.start(work.work(), [&](int) { delivered = true; });
    job.cancel();
    QVERIFY(!job.running());
    QTRY_VERIFY(work.ended->load());
    // The finished run's result has been posted by now; it must still be dropped.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
}

void CancellableJobTest::destructionWaitsForTheWorkAndDropsTheResult()
{
    QObject context;
    bool delivered = false;
    const UntilCancelled work;
    {
        CancellableJob job(&context);
        job.start(work.work(), [&](int) { delivered = true; });
    }
    QVERIFY(work.ended->load());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
}

void CancellableJobTest::contextGoneFirstDropsTheResult()
{
    auto context = std::make_unique<QObject>();
    CancellableJob job(context.get());
    bool delivered = false;
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    job.start(
        [&](const std::atomic<bool> &) {
            release.wait(false);
            ended = true;
            return 1;
        },
        [&](int) { delivered = true; });
    context.reset();
    release = true;
    release.notify_all();
    QTRY_VERIFY(ended.load());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
}

void CancellableJobTest::waitForWorkersCoversCancelledRuns()
{
    QObject context;
    CancellableJob job(&context);
    std::atomic<bool> release{false};
    job.start(
        [&](const std::atomic<bool> &) {
            release.wait(false);
            return 0;
        },
        [](int) {});
    const unsigned started = job.generation();
    job.cancel();
    QVERIFY(job.generation() != started);
    QVERIFY(!job.waitForWorkers(0));  // the cancelled run ignores its flag and still runs
    release = true;
    release.notify_all();
    QVERIFY(job.waitForWorkers(10000));
}

QTEST_GUILESS_MAIN(CancellableJobTest)
#include "tst_cancellable_job.moc"
