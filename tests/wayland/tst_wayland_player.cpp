// The player on Wayland (weston's headless compositor, scripts/with-wayland): a playing
// video with the control bar, the play list, the indicator and the open-media panel
// over it at their places relative to the main window, shown in a grab of the window,
// with no Qt warning on the way. Wayland does not let a client place its top-level
// windows, so the companions are children of the main window there.

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/player/player_page.h"
#include "app/widgets/image_button.h"
#include "player_test_support.h"
#include "sample_video.h"
#include "search_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using btseeker::playback::PlayerEngine;
using playertest::waitUntil;

namespace {

constexpr int kPlayTimeoutMs = 20000;

QStringList g_warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
    fprintf(stderr, "%s\n", qPrintable(text));
}

void moveMouseOver(QWidget *widget)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                      Qt::NoButton, {});
    QApplication::sendEvent(widget, &event);
}

// The widget the window shows at a point of its own: the stacking as the user sees it.
bool showsOnTop(MainWindow &window, QWidget *companion)
{
    const QPoint middle = companion->geometry().center();
    QWidget *top = window.childAt(middle);
    return top == companion || companion->isAncestorOf(top);
}

}  // namespace

class WaylandPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void thePictureAndTheCompanionsShowAtTheirPlaces();
    void theOpenMediaPanelLiesUnderTheListAndTheBar();
    void fullScreenPutsTheCompanionsAtTheScreensEdges();
    void boxesAreTransientForTheMainWindow();
    void theFadeInIsSkipped();

private:
    MainWindow &window() { return m_bound->window(); }
    PlayerEngine &engine() { return m_bound->player.playerPage->engine(); }
    CompanionWindows &companions() { return window().companions(); }
    bool reaches(int state)
    {
        return waitUntil([&] { return engine().GetState() == state; }, kPlayTimeoutMs);
    }

    QTemporaryDir m_files;
    QString m_sample;
    std::unique_ptr<playertest::PlayerWindow> m_bound;
};

void WaylandPlayerTest::initTestCase()
{
    QVERIFY(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    qInstallMessageHandler(keepWarnings);
    m_sample = m_files.filePath(QStringLiteral("sample.mp4"));
    QVERIFY(btseeker::testing::makeSampleVideo(m_sample.toStdString()));
}

void WaylandPlayerTest::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
}

void WaylandPlayerTest::init()
{
    m_bound = std::make_unique<playertest::PlayerWindow>(playertest::scriptedSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QTRY_VERIFY(window().firstActivationDone());
    emit window().fileDropped(m_sample);
    QVERIFY(reaches(PlayerEngine::kPlaying));
}

void WaylandPlayerTest::cleanup() { m_bound.reset(); }

void WaylandPlayerTest::thePictureAndTheCompanionsShowAtTheirPlaces()
{
    MainWindow &w = window();
    QLabel *playLabel = w.playerControls().播放标签;
    const QRect playArea(playLabel->mapTo(&w, QPoint(0, 0)), playLabel->size());
    const QImage videoOnly = w.grab().toImage();

    engine().Pause();
    QVERIFY(reaches(PlayerEngine::kPaused));
    moveMouseOver(w.playerControls().播放遮挡标签);  // the bar shows on a move
    PlayerControlWindow *bar = companions().播放控件窗口;
    QTRY_VERIFY(bar->isVisible());
    bar->列表按钮->click();
    PlayListWindow *list = companions().播放列表窗口;
    PlayPauseWindow *indicator = companions().播放暂停窗口;
    QTRY_VERIFY(list->isVisible() && indicator->isVisible());

    for (QWidget *companion : {static_cast<QWidget *>(bar), static_cast<QWidget *>(list),
                               static_cast<QWidget *>(indicator)}) {
        QVERIFY(!companion->isWindow());
        QCOMPARE(companion->parentWidget(), &w);
        QVERIFY2(showsOnTop(w, companion), qPrintable(companion->objectName()));
    }
    // The bar along the bottom, the list at the right under the title band, the
    // indicator in the middle of the picture.
    QCOMPARE(bar->geometry().bottom(), w.height() - 1);
    QCOMPARE(bar->x(), 0);
    QCOMPARE(bar->width(), playArea.width() - 2);
    QCOMPARE(list->geometry().right(), w.width() - 1);
    QCOMPARE(list->y(), w.frame().高级选择夹1->y());
    QCOMPARE(list->height(), playArea.height() - bar->height());
    QVERIFY(qAbs(indicator->geometry().center().x() - w.width() / 2) <= 1);
    QVERIFY(qAbs(indicator->geometry().center().y() - playArea.center().y()) <= 1);

    // The grab shows the picture, and the bar and the indicator over it.
    const QImage shown = w.grab().toImage();
    const QPoint picture = playArea.topLeft() + QPoint(playArea.width() / 3, 40);
    QVERIFY(!list->geometry().contains(picture));
    QCOMPARE(qAlpha(shown.pixel(picture)), 255);
    QVERIFY(shown.pixel(picture) != qRgb(255, 255, 255));
    auto differs = [&](const QRect &area) {
        return shown.copy(area) != videoOnly.copy(area);
    };
    QVERIFY(differs(bar->geometry()));
    QVERIFY(differs(indicator->geometry()));
}

void WaylandPlayerTest::theOpenMediaPanelLiesUnderTheListAndTheBar()
{
    MainWindow &w = window();
    companions().播放控件窗口->列表按钮->click();
    PlayListWindow *list = companions().播放列表窗口;
    QTRY_VERIFY(list->isVisible());
    companions().播放控件窗口->停止按钮->click();
    OpenMediaWindow *panel = companions().打开媒体窗口;
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(!panel->isWindow());
    QCOMPARE(panel->y(), w.frame().高级选择夹1->y() + w.playerControls().播放标签->y());
    QVERIFY(list->isVisible());
    QVERIFY(showsOnTop(w, list));
}

void WaylandPlayerTest::fullScreenPutsTheCompanionsAtTheScreensEdges()
{
    MainWindow &w = window();
    PlayerControlWindow *bar = companions().播放控件窗口;
    const QRect normalBar = bar->geometry();
    bar->全屏按钮->click();
    QTRY_VERIFY(w.isFullScreen());
    moveMouseOver(w.playerControls().播放遮挡标签);
    bar->列表按钮->click();
    PlayListWindow *list = companions().播放列表窗口;
    QTRY_VERIFY(bar->isVisible() && list->isVisible());
    QCOMPARE(bar->geometry(), QRect(0, w.height() - bar->height(), w.width(), bar->height()));
    QCOMPARE(list->geometry().right(), w.width() - 1);
    QCOMPARE(list->y(), 0);
    QVERIFY(showsOnTop(w, bar));
    QVERIFY(showsOnTop(w, list));

    bar->全屏还原按钮->click();
    QTRY_VERIFY(!w.isFullScreen());
    QCOMPARE(bar->geometry(), normalBar);
}

void WaylandPlayerTest::boxesAreTransientForTheMainWindow()
{
    // Looked at from inside the box's own loop once it is up; then it is closed.
    bool seen = false;
    QWindow *transientParent = nullptr;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        poll.stop();
        seen = true;
        transientParent = box->windowHandle()->transientParent();
        box->close();
    });
    poll.start(10);
    MessageBoxes::question(&window(), QStringLiteral("关闭"), QStringLiteral("您确定要关闭吗？"),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    QVERIFY(seen);
    QCOMPARE(transientParent, window().windowHandle());
}

// Wayland has no window opacity: the window shows at once, without a warning a step
// (the warnings are counted at the end).
void WaylandPlayerTest::theFadeInIsSkipped()
{
    window().hide();
    window().showWithFade();
    QVERIFY(window().isVisible());
    QVERIFY(!window().findChild<QTimer *>(QStringLiteral("fadeInTimer")));
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

QTEST_MAIN(WaylandPlayerTest)
#include "tst_wayland_player.moc"
