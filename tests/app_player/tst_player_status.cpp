// The status updater step by step over a scripted engine: what 标签1, the open-media
// panel, the button pair, the indicator and the position slider show for each engine
// state and buffer progress, and which shared flags it clears.

#include "app/companion_windows.h"
#include "app/image_button.h"
#include "app/main_window.h"
#include "app/player_page_status.h"
#include "app/slider_bar.h"
#include "playback/playback_state.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

struct Script {
    int progress = 0;
    int state = 0;
    int duration = 0;
    int position = 0;
};

struct StepCase {
    const char *name;
    Script engine;
    bool lookupBusy;
    bool openPending;
    bool onPlayerPage;
    // expected afterwards
    QString caption;  // "keep" leaves the caption set before the step
    bool panelShown;
    bool translucent;
    bool playButtonShown;  // the pause button shows exactly when this does not
    bool indicatorShown;
    bool lookupBusyAfter;
    bool openPendingAfter;
    bool closing;
};

const QString kKeep = QStringLiteral("keep");
const QString kBefore = QStringLiteral("读取网络资源中，请稍等......");

}  // namespace

class PlayerStatusTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneStepPerStateAndProgress();
    void bufferingEndsWithAnOpaquePanelAgain();
    void anOpenMediumThatEndsBetweenTwoTicksCountsAsClosing();
    void durationAndPositionGoToTheSliderAndTheTimeLabels();
    void timeTextsKeepTwoDigitsPerField();

private:
    void stepWith(const Script &script)
    {
        m_script = script;
        m_updater->step();
    }

    std::unique_ptr<MainWindow> m_window;
    btseeker::playback::PlaybackState m_state;
    Script m_script;
    int m_closings = 0;
    std::unique_ptr<PlayerStatusUpdater> m_updater;
};

void PlayerStatusTest::init()
{
    m_window = std::make_unique<MainWindow>(btseeker::config::Settings{});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->showPlayerPage();
    m_state = {};
    m_script = {};
    m_closings = 0;
    PlayerStatusEngine engine{[this] { return m_script.progress; },
                              [this] { return m_script.state; },
                              [this] { return m_script.duration; },
                              [this] { return m_script.position; }};
    m_updater = std::make_unique<PlayerStatusUpdater>(*m_window, m_state, engine);
    m_updater->setClosingAction([this] { ++m_closings; });
}

void PlayerStatusTest::cleanup()
{
    m_updater.reset();
    m_window.reset();
}

void PlayerStatusTest::oneStepPerStateAndProgress()
{
    constexpr bool Y = true, N = false;
    const QString none;
    const StepCase cases[] = {
        // name, engine {P, S}, lookupBusy, openPending, on the player page,
        //   caption, panel, translucent, play button, indicator,
        //   lookupBusy after, openPending after, closing
        {"idle", {0, 0}, N, N, Y, /**/ none, Y, N, Y, N, /**/ N, N, N},
        {"idle while a lookup runs", {0, 0}, Y, N, Y, /**/ kKeep, Y, N, Y, N, /**/ Y, N, N},
        {"idle, an open pending", {0, 0}, N, Y, Y, /**/ kKeep, Y, N, Y, N, /**/ N, Y, N},
        {"opening", {0, 1}, Y, Y, Y, /**/ QStringLiteral("正在打开视频"), Y, N, Y, N, /**/ Y, Y, N},
        {"loaded", {0, 2}, Y, Y, Y, /**/ none, N, N, Y, Y, /**/ Y, N, N},
        {"paused", {0, 3}, N, N, Y, /**/ none, N, N, Y, Y, /**/ N, N, N},
        {"paused on another page", {0, 3}, N, N, N, /**/ none, N, N, Y, N, /**/ N, N, N},
        {"buffering", {37, 4}, Y, Y, Y,
         /**/ QStringLiteral("正在缓冲，已完成37%"), Y, Y, Y, N, /**/ Y, Y, N},
        {"buffering on another page", {37, 4}, Y, Y, N,
         /**/ QStringLiteral("正在缓冲，已完成37%"), N, Y, Y, N, /**/ Y, Y, N},
        {"playing", {0, 5}, Y, Y, Y, /**/ none, N, N, N, N, /**/ Y, N, N},
        {"playing, refilling the cache", {80, 5}, Y, N, Y,
         /**/ QStringLiteral("正在缓冲，已完成80%"), Y, Y, N, N, /**/ Y, N, N},
        {"closing", {0, 6}, Y, N, Y, /**/ kKeep, Y, N, Y, N, /**/ N, N, Y},
        {"idle on another page", {0, 0}, N, N, N, /**/ none, N, N, Y, N, /**/ N, N, N},
    };
    for (const StepCase &c : cases) {
        init();
        if (!c.onPlayerPage)
            m_window->showSearchPage();
        QLabel *label = m_window->打开媒体窗口->标签1;
        label->setText(kBefore);
        m_state.lookupBusy = c.lookupBusy;
        m_state.openPending = c.openPending;

        stepWith(c.engine);

        PlayerControlWindow *bar = m_window->播放控件窗口;
        const QByteArray name(c.name);
        QVERIFY2(label->text() == (c.caption == kKeep ? kBefore : c.caption),
                 name + ": " + label->text().toUtf8());
        QVERIFY2(m_window->打开媒体窗口->isVisible() == c.panelShown, name);
        QVERIFY2(m_updater->panelTranslucent() == c.translucent, name);
        QVERIFY2(!bar->播放按钮->isHidden() == c.playButtonShown, name);
        QVERIFY2(bar->暂停按钮->isHidden() == c.playButtonShown, name);
        QVERIFY2(m_window->播放暂停窗口->isVisible() == c.indicatorShown, name);
        QVERIFY2(m_state.lookupBusy == c.lookupBusyAfter, name);
        QVERIFY2(m_state.openPending == c.openPendingAfter, name);
        QVERIFY2((m_closings == 1) == c.closing, name);
        cleanup();
    }
}

void PlayerStatusTest::bufferingEndsWithAnOpaquePanelAgain()
{
    OpenMediaWindow *panel = m_window->打开媒体窗口;
    stepWith({50, 4});
    QCOMPARE(qRound(panel->windowOpacity() * 255), 120);
    stepWith({60, 4});
    QCOMPARE(panel->标签1->text(), QStringLiteral("正在缓冲，已完成60%"));
    stepWith({0, 1});
    QVERIFY(!m_updater->panelTranslucent());
    QCOMPARE(panel->windowOpacity(), 1.0);
    QVERIFY(panel->isVisible());
}

void PlayerStatusTest::anOpenMediumThatEndsBetweenTwoTicksCountsAsClosing()
{
    m_state.lookupBusy = true;
    stepWith({0, 5});
    QCOMPARE(m_closings, 0);
    stepWith({0, 0});
    QCOMPARE(m_closings, 1);
    QVERIFY(!m_state.lookupBusy);
    stepWith({0, 0});
    QCOMPARE(m_closings, 1);
}

void PlayerStatusTest::durationAndPositionGoToTheSliderAndTheTimeLabels()
{
    PlayerControlWindow *bar = m_window->播放控件窗口;
    stepWith({0, 5, 3723999, 61500});
    QCOMPARE(bar->进度滑块条->maximum(), 3723);
    QCOMPARE(bar->影片时间->text(), QStringLiteral("01:02:03"));
    QCOMPARE(bar->进度滑块条->value(), 61);
    QCOMPARE(bar->当前播放时间->text(), QStringLiteral("00:01:01"));

    // A thumb held by the user is not moved under the mouse.
    bar->进度滑块条->setSliderDown(true);
    stepWith({0, 5, 3723999, 90000});
    QCOMPARE(bar->进度滑块条->value(), 61);
    bar->进度滑块条->setSliderDown(false);
    stepWith({0, 5, 3723999, 90000});
    QCOMPARE(bar->进度滑块条->value(), 90);

    stepWith({0, 0, 0, 0});
    QCOMPARE(bar->影片时间->text(), QStringLiteral("00:00:00"));
    QCOMPARE(bar->当前播放时间->text(), QStringLiteral("00:00:00"));
}

void PlayerStatusTest::timeTextsKeepTwoDigitsPerField()
{
    const struct {
        int seconds;
        const char *text;
    } cases[] = {{0, "00:00:00"},      {59, "00:00:59"},    {60, "00:01:00"},
                 {3599, "00:59:59"},   {3600, "01:00:00"},  {359999, "99:59:59"},
                 {360000, "00:00:00"}, {-5, "00:00:00"}};
    for (const auto &c : cases)
        QCOMPARE(PlayerStatusUpdater::timeText(c.seconds), QString::fromLatin1(c.text));
}

QTEST_MAIN(PlayerStatusTest)
#include "tst_player_status.moc"
