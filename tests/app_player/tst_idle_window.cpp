// The window at rest: with the search page shown and nothing to do, no timer of the
// application runs (each woke the process for nothing); the player page's status
// updater ticks while that page is shown, the pointer watch while the pointer is over
// the picture.

#include "app/frame/main_window.h"
#include "app/player/player_page_controls.h"
#include "app/search/search_page_controls.h"
#include "app/widgets/caret_blink_timeout.h"
#include "player_test_support.h"
#include "search_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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
    const int flashTime = QApplication::cursorFlashTime();
    QVERIFY(flashTime > 0);
    CaretBlinkTimeout caret(300);
    playertest::PlayerWindow bound(playertest::worldPlaySettings());
    MainWindow &w = bound.window();
    QTRY_VERIFY_WITH_TIMEOUT(w.firstActivationDone(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.playChannels().empty(), 10000);
    // The fade-in and the caret's blinking end by themselves.
    QTRY_COMPARE_WITH_TIMEOUT(runningTimers(), QStringList(), 5000);
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    // Typing makes the caret blink again for a while.
    QTest::keyClick(w.searchControls().搜索框, Qt::Key_A);
    QCOMPARE(QApplication::cursorFlashTime(), flashTime);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::cursorFlashTime(), 0, 5000);
    QCOMPARE(runningTimers(), QStringList());

    w.showPlayerPage();
    QTRY_COMPARE_WITH_TIMEOUT(runningTimers(), QStringList{QStringLiteral("时钟1")}, 5000);
    // The pointer is watched while it is over the picture, and no longer once it left.
    QLabel *picture = w.playerControls().播放遮挡标签;
    QTest::mouseMove(picture, picture->rect().center());
    QTRY_VERIFY(w.playerControls().隐藏鼠标时钟->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picture, &leave);
    QVERIFY(!w.playerControls().隐藏鼠标时钟->isActive());
    w.showSearchPage();
    QTRY_COMPARE_WITH_TIMEOUT(runningTimers(), QStringList(), 5000);
}

QTEST_MAIN(IdleWindowTest)
#include "tst_idle_window.moc"
