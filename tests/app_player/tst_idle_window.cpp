// The window at rest: with the search page shown and nothing to do, no timer of the
// application runs (each woke the process for nothing); the player page's status
// updater ticks while that page is shown, the pointer watch while the pointer is over
// the picture.

#include "app/frame/main_window.h"
#include "app/player/player_page_controls.h"
#include "player_test_support.h"
#include "search_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Every running QTimer below a top-level widget or the application object, by name.
QStringList runningTimers()
{
    QList<QObject *> roots{qApp};
    for (QWidget *window : QApplication::topLevelWidgets())
        roots << window;
    QStringList running;
    for (QObject *root : roots) {
        for (const QTimer *timer : root->findChildren<QTimer *>()) {
            if (timer->isActive())
                running << (timer->objectName().isEmpty()
                                ? QString::fromLatin1(timer->parent()->metaObject()->className())
                                : timer->objectName());
        }
    }
    running.removeDuplicates();
    return running;
}

}  // namespace

class IdleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noTimerRunsOnAnIdleSearchPage();
};

void IdleWindowTest::noTimerRunsOnAnIdleSearchPage()
{
    playertest::PlayerWindow bound(playertest::worldPlaySettings());
    MainWindow &w = bound.window();
    QTRY_VERIFY_WITH_TIMEOUT(w.firstActivationDone(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.playChannels().empty(), 10000);
    // The fade-in ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(runningTimers(), QStringList(), 5000);

    w.showPlayerPage();
    QCOMPARE(runningTimers(), QStringList{QStringLiteral("时钟1")});
    // The pointer is watched while it is over the picture, and no longer once it left.
    QLabel *picture = w.playerControls().播放遮挡标签;
    QTest::mouseMove(picture, picture->rect().center());
    QTRY_VERIFY(w.playerControls().隐藏鼠标时钟->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picture, &leave);
    QVERIFY(!w.playerControls().隐藏鼠标时钟->isActive());
    w.showSearchPage();
    QCOMPARE(runningTimers(), QStringList());
}

QTEST_MAIN(IdleWindowTest)
#include "tst_idle_window.moc"
