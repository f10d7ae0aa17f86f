// The control bar, the overlay and the indicator on a playing sample video: play and
// pause, mute, seeking, full screen and its restore, the list button, stop, the player
// menu, a stop while opening, and the pointer hidden over a still picture.

#include "app/frame/companion_windows.h"
#include "app/widgets/image_button.h"
#include "app/frame/main_window.h"
#include "app/player/player_page.h"
#include "app/player/player_page_status.h"
#include "app/widgets/slider_bar.h"
#include "player_test_support.h"
#include "sample_video.h"
#include "search_test_support.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using btseeker::playback::PlayerEngine;
using playertest::waitUntil;

namespace {

constexpr int kPlayTimeoutMs = 20000;

void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button = Qt::NoButton)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), {});
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class PlayerControlsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playPauseButtonsOverlayAndIndicatorToggleTheEngine();
    void muteTogglesAndTheSliderSeeks();
    void fullScreenCoversTheScreenAndRestoresTheLayout();
    void aDoubleClickOnThePictureOnlySwitchesFullScreen_data();
    void aDoubleClickOnThePictureOnlySwitchesFullScreen();
    void theListButtonStopAndThePlayerMenu();
    void aStopWhileOpeningEndsWithTheIdlePanel();
    void aStillPointerIsHiddenButTheControlBarStays();
    void inFullScreenTheBarGoesWithAStillPointer();

private:
    MainWindow &window() { return m_bound->window(); }
    PlayerPage &player() { return *m_bound->player.playerPage; }
    PlayerEngine &engine() { return player().engine(); }
    PlayerControlWindow *bar() { return window().companions().播放控件窗口; }
    bool reaches(int state)
    {
        return waitUntil([&] { return engine().GetState() == state; }, kPlayTimeoutMs);
    }

    QTemporaryDir m_files;
    QString m_sample;
    std::unique_ptr<playertest::PlayerWindow> m_bound;
};

void PlayerControlsTest::initTestCase()
{
    m_sample = m_files.filePath(QStringLiteral("sample.mp4"));
    QVERIFY(btseeker::testing::makeSampleVideo(m_sample.toStdString()));
}

void PlayerControlsTest::init()
{
    m_bound = std::make_unique<playertest::PlayerWindow>(playertest::scriptedSettings());
    emit window().fileDropped(m_sample);
    QVERIFY(reaches(PlayerEngine::kPlaying));
    engine().Pause();  // the sample is short: the tests start from a paused video
    QVERIFY(reaches(PlayerEngine::kPaused));
}

void PlayerControlsTest::cleanup() { m_bound.reset(); }

void PlayerControlsTest::playPauseButtonsOverlayAndIndicatorToggleTheEngine()
{
    QTRY_VERIFY(window().companions().播放暂停窗口->isVisible());  // the indicator over a paused video
    QVERIFY(!bar()->播放按钮->isHidden());
    bar()->播放按钮->click();
    QVERIFY(bar()->播放按钮->isHidden());
    QVERIFY(!bar()->暂停按钮->isHidden());
    QVERIFY(reaches(PlayerEngine::kPlaying));
    QTRY_VERIFY(!window().companions().播放暂停窗口->isVisible());

    bar()->暂停按钮->click();
    QVERIFY(reaches(PlayerEngine::kPaused));
    QTRY_VERIFY(bar()->暂停按钮->isHidden() && !bar()->播放按钮->isHidden());

    sendMouse(window().companions().播放暂停窗口, QEvent::MouseButtonPress, Qt::LeftButton);
    QVERIFY(reaches(PlayerEngine::kPlaying));
    sendMouse(window().playerControls().播放遮挡标签, QEvent::MouseButtonPress, Qt::LeftButton);
    QVERIFY(reaches(PlayerEngine::kPaused));
}

void PlayerControlsTest::muteTogglesAndTheSliderSeeks()
{
    SliderBar *volume = bar()->音量滑块条;
    volume->setValue(70);
    QCOMPARE(engine().GetVolume(), 70);
    bar()->音量按钮->click();
    QVERIFY(player().muted());
    QCOMPARE(volume->value(), 0);
    QCOMPARE(engine().GetVolume(), 0);
    QVERIFY(bar()->音量按钮->struckThrough());  // the button shows it
    bar()->音量按钮->click();
    QVERIFY(!bar()->音量按钮->struckThrough());
    player().toggleMute();  // as M does
    QVERIFY(bar()->音量按钮->struckThrough());
    player().toggleMute();
    QVERIFY(!player().muted());
    QCOMPARE(engine().GetVolume(), 70);

    SliderBar *position = bar()->进度滑块条;
    QTRY_COMPARE(position->maximum(), engine().GetDuration() / 1000);
    QVERIFY(position->maximum() >= 2);
    position->setSliderDown(true);  // a drag to 2 s, let go
    position->setSliderPosition(2);
    QCOMPARE(bar()->当前播放时间->text(), QStringLiteral("00:00:02"));
    position->setSliderDown(false);
    QVERIFY(waitUntil([&] { return engine().GetPosition() >= 1900; }));
    QCOMPARE(engine().GetState(), PlayerEngine::kPaused);
}

void PlayerControlsTest::fullScreenCoversTheScreenAndRestoresTheLayout()
{
    const QRect normal = window().geometry();
    const QRect tab = window().frame().高级选择夹1->geometry();
    const QRect label = window().playerControls().播放标签->geometry();
    const QRect control = bar()->geometry();
    QCOMPARE(bar()->列表按钮->x(), bar()->width() - 39);  // laid out for the bar's width

    bar()->全屏按钮->click();
    QVERIFY(player().fullScreen());
    const QRect screen = window().screen()->geometry();
    QCOMPARE(window().geometry(), screen);
    QCOMPARE(window().frame().高级选择夹1->geometry(), QRect(QPoint(0, 0), screen.size()));
    QCOMPARE(window().playerControls().播放标签->size(), screen.size());
    QCOMPARE(player().view()->size(), screen.size());
    QCOMPARE(bar()->geometry(), QRect(screen.left(), screen.bottom() + 1 - control.height(),
                                      screen.width(), control.height()));
    QCOMPARE(bar()->列表按钮->x(), screen.width() - 39);
    QVERIFY(bar()->全屏按钮->isHidden() && !bar()->全屏还原按钮->isHidden());
    QVERIFY(window().playerMenu().actionLeaveFullScreen->isVisible());
    QVERIFY(!window().playerMenu().actionFullScreen->isVisible());

    bar()->全屏还原按钮->click();
    QVERIFY(!player().fullScreen());
    QTRY_COMPARE(window().geometry(), normal);
    QCOMPARE(window().frame().高级选择夹1->geometry(), tab);
    QCOMPARE(window().playerControls().播放标签->geometry(), label);
    QCOMPARE(bar()->geometry(), control);
    QVERIFY(!bar()->全屏按钮->isHidden() && bar()->全屏还原按钮->isHidden());
    QVERIFY(window().playerMenu().actionFullScreen->isVisible());

    player().setFullScreen(true);
    // Escape leaves full screen; outside it, Escape is not taken.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_Escape);
    QVERIFY(!player().fullScreen());
    QTRY_COMPARE(window().geometry(), normal);  // the platform moves the window back
    QTest::keyClick(&window(), Qt::Key_Escape);
    QVERIFY(!player().fullScreen());
    bar()->全屏按钮->click();
    // Stopping (the engine passes the closing state) leaves full screen.
    bar()->停止按钮->click();
    QTRY_VERIFY(!player().fullScreen());
    QTRY_COMPARE(window().geometry(), normal);
}

void PlayerControlsTest::aDoubleClickOnThePictureOnlySwitchesFullScreen_data()
{
    QTest::addColumn<bool>("secondOnIndicator");
    QTest::newRow("both clicks on the picture") << false;
    // The indicator stands in the middle of the picture: a first click that paused or
    // resumed at once would let it take the second.
    QTest::newRow("second click on the indicator") << true;
}

void PlayerControlsTest::aDoubleClickOnThePictureOnlySwitchesFullScreen()
{
    QFETCH(bool, secondOnIndicator);
    QWidget *overlay = window().playerControls().播放遮挡标签;
    QWidget *second = secondOnIndicator ? static_cast<QWidget *>(window().companions().播放暂停窗口) : overlay;
    const auto *clickToggle = player().findChild<QTimer *>(QStringLiteral("clickToggle"));
    QVERIFY(clickToggle);
    for (const bool fullScreen : {true, false}) {
        sendMouse(overlay, QEvent::MouseButtonPress, Qt::LeftButton);
        sendMouse(overlay, QEvent::MouseButtonRelease, Qt::LeftButton);
        sendMouse(second, QEvent::MouseButtonDblClick, Qt::LeftButton);
        sendMouse(second, QEvent::MouseButtonRelease, Qt::LeftButton);
        QCOMPARE(player().fullScreen(), fullScreen);
        QTRY_VERIFY(!clickToggle->isActive());
        QCOMPARE(engine().GetState(), PlayerEngine::kPaused);
    }
    // One click alone still plays.
    sendMouse(overlay, QEvent::MouseButtonPress, Qt::LeftButton);
    QVERIFY(reaches(PlayerEngine::kPlaying));
}

void PlayerControlsTest::theListButtonStopAndThePlayerMenu()
{
    QWidget *list = window().companions().播放列表窗口;
    QVERIFY(!list->isVisible());
    bar()->列表按钮->click();
    QVERIFY(list->isVisible());
    bar()->列表按钮->click();
    QVERIFY(!list->isVisible());

    sendMouse(window().playerControls().播放遮挡标签, QEvent::MouseButtonPress, Qt::RightButton);
    QTRY_VERIFY(window().playerMenu().menu->isVisible());
    window().playerMenu().menu->hide();

    bar()->停止按钮->click();
    QVERIFY(reaches(PlayerEngine::kNothingOpen));
    QVERIFY(window().companions().打开媒体窗口->isVisible());
    QCOMPARE(window().companions().打开媒体窗口->标签1->text(), QString());
    QVERIFY(player().panel().showsPicture());
    // With nothing playing the menu opens from the panel over the picture.
    sendMouse(window().companions().打开媒体窗口->标签1, QEvent::MouseButtonPress,
              Qt::RightButton);
    QTRY_VERIFY(window().playerMenu().menu->isVisible());
    window().playerMenu().menu->hide();
}

// Stop before the engine has said anything more than "opening": the closing is not
// missed, and the panel ends as for nothing open.
void PlayerControlsTest::aStopWhileOpeningEndsWithTheIdlePanel()
{
    // A local row of the play list: pending until the engine reports the medium.
    player().beginPlayEntry(0, "0 sample", m_sample.toStdString());
    QVERIFY(player().state().openPending);
    player().openPlayAddress();
    QCOMPARE(engine().GetState(), PlayerEngine::kOpening);
    player().statusUpdater().step();
    QCOMPARE(window().companions().打开媒体窗口->标签1->text(), QStringLiteral("正在打开视频"));
    bar()->停止按钮->click();
    QVERIFY(reaches(PlayerEngine::kNothingOpen));
    QVERIFY(!player().state().openPending && !player().state().lookupBusy);
    QVERIFY(window().companions().打开媒体窗口->isVisible());
    QCOMPARE(window().companions().打开媒体窗口->标签1->text(), QString());
    QVERIFY(player().panel().showsPicture());
}

void PlayerControlsTest::aStillPointerIsHiddenButTheControlBarStays()
{
    QTimer *timer = window().playerControls().隐藏鼠标时钟;
    sendMouse(window().playerControls().播放遮挡标签, QEvent::MouseMove);
    QVERIFY(bar()->isVisible());
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::overrideCursor() != nullptr,
                             PlayerPage::kPointerIdleMs * 2);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    QVERIFY(!timer->isActive());
    QVERIFY(bar()->isVisible());

    // Moving again shows the pointer; the bar's controls keep it.
    sendMouse(window().playerControls().播放遮挡标签, QEvent::MouseMove);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(bar()->isVisible());
    sendMouse(bar()->进度滑块条, QEvent::MouseMove);
    QVERIFY(!timer->isActive());
}

void PlayerControlsTest::inFullScreenTheBarGoesWithAStillPointer()
{
    QWidget *overlay = window().playerControls().播放遮挡标签;
    sendMouse(overlay, QEvent::MouseMove);
    player().setFullScreen(true);
    QVERIFY(bar()->isVisible());
    // Without a move after entering: the pointer and the bar go.
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isVisible(), PlayerPage::kPointerIdleMs * 3);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    sendMouse(overlay, QEvent::MouseMove);
    QVERIFY(bar()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isVisible(), PlayerPage::kPointerIdleMs * 3);
    // A key of the player brings it back, and it goes again.
    QTest::keyClick(&window(), Qt::Key_Up);
    QVERIFY(bar()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isVisible(), PlayerPage::kPointerIdleMs * 3);
    // Back in the window the bar is there, and stays with a still pointer.
    player().setFullScreen(false);
    QVERIFY(bar()->isVisible());
    sendMouse(overlay, QEvent::MouseMove);
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::overrideCursor() != nullptr,
                             PlayerPage::kPointerIdleMs * 3);
    QVERIFY(bar()->isVisible());
}

QTEST_MAIN(PlayerControlsTest)
#include "tst_player_controls.moc"
