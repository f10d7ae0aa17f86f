// The status updater step by step over a scripted engine: what 标签1 (caption and
// picture), the open-media panel, the button pair, the indicator and the position slider
// show for each engine state and buffer progress, and which shared flags the steps and
// the engine's transitions clear.

#include "app/frame/companion_windows.h"
#include "app/widgets/image_button.h"
#include "app/frame/main_window.h"
#include "app/player/player_page.h"
#include "app/player/player_page_panel.h"
#include "app/player/player_page_status.h"
#include "app/widgets/slider_bar.h"
#include "event_pump.h"
#include "playback/playback_state.h"
#include "playback/player_engine.h"
#include "world/world_launcher.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using btseeker::playback::PlayerEngine;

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
    bool picture;
    bool panelShown;
    bool translucent;
    bool playButtonShown;  // the pause button shows exactly when this does not
    bool indicatorShown;
    bool lookupBusyAfter;
    bool openPendingAfter;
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
    void aFillingStreamSaysItsOwnProgressWhileOpeningAndBuffering();
    void aStallingStreamShowsTheBufferingCaptionAndPicture();
    void transitionsEndOpensAndClosingsBetweenTicks();
    void everyCaptionFitsWithinTheLabel();
    void captionLinesBreakOnlyBetweenPhrases();
    void durationAndPositionGoToTheSliderAndTheTimeLabels();
    void timeTextsKeepTwoDigitsPerField();
    void ticksRunOnlyWhileAStepHasWork();

private:
    void stepWith(const Script &script)
    {
        m_script = script;
        m_updater->step();
    }

    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<PlayerPanel> m_panel;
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
    m_panel = std::make_unique<PlayerPanel>(*m_window->companions().打开媒体窗口);
    m_updater = std::make_unique<PlayerStatusUpdater>(*m_window, *m_panel, m_state, engine);
    m_updater->setClosingAction([this] { ++m_closings; });
}

void PlayerStatusTest::cleanup()
{
    m_updater.reset();
    m_panel.reset();
    m_window.reset();
}

void PlayerStatusTest::oneStepPerStateAndProgress()
{
    constexpr bool Y = true, N = false;
    const QString none;
    // Before each step 标签1 shows idleLogo and a caption.
    const StepCase cases[] = {
        // name, engine {P, S}, lookupBusy, openPending, on the player page,
        //   caption, picture, panel, translucent, play button, indicator,
        //   lookupBusy after, openPending after
        {"idle", {0, 0}, N, N, Y, /**/ none, Y, Y, N, Y, N, /**/ N, N},
        {"idle while a lookup runs", {0, 0}, Y, N, Y, /**/ kKeep, Y, Y, N, Y, N, /**/ Y, N},
        {"idle, an open pending", {0, 0}, N, Y, Y, /**/ kKeep, Y, Y, N, Y, N, /**/ N, Y},
        {"opening", {0, 1}, Y, Y, Y,
         /**/ QStringLiteral("正在打开视频"), Y, Y, N, Y, N, /**/ Y, Y},
        {"loaded", {0, 2}, Y, Y, Y, /**/ none, Y, N, N, Y, Y, /**/ Y, N},
        {"paused", {0, 3}, N, N, Y, /**/ none, Y, N, N, Y, Y, /**/ N, N},
        {"paused on another page", {0, 3}, N, N, N, /**/ none, Y, N, N, Y, N, /**/ N, N},
        {"buffering", {37, 4}, Y, Y, Y,
         /**/ QStringLiteral("正在缓冲，已完成37%"), Y, Y, Y, Y, N, /**/ Y, Y},
        {"buffering on another page", {37, 4}, Y, Y, N,
         /**/ QStringLiteral("正在缓冲，已完成37%"), Y, N, Y, Y, N, /**/ Y, Y},
        {"playing", {0, 5}, Y, Y, Y, /**/ none, Y, N, N, N, N, /**/ Y, N},
        {"playing, refilling the cache", {80, 5}, Y, N, Y,
         /**/ QStringLiteral("正在缓冲，已完成80%"), Y, Y, Y, N, N, /**/ Y, N},
        {"closing", {0, 6}, Y, N, Y, /**/ kKeep, Y, Y, N, Y, N, /**/ Y, N},
        {"idle on another page", {0, 0}, N, N, N, /**/ none, Y, N, N, Y, N, /**/ N, N},
    };
    for (const StepCase &c : cases) {
        init();
        if (!c.onPlayerPage)
            m_window->showSearchPage();
        QLabel *label = m_window->companions().打开媒体窗口->标签1;
        m_panel->setCaption(kBefore);
        m_state.lookupBusy = c.lookupBusy;
        m_state.openPending = c.openPending;

        stepWith(c.engine);

        PlayerControlWindow *bar = m_window->companions().播放控件窗口;
        const QByteArray name(c.name);
        QVERIFY2(m_panel->caption() == (c.caption == kKeep ? kBefore : c.caption),
                 name + ": " + m_panel->caption().toUtf8());
        QVERIFY2(m_panel->showsPicture() == c.picture, name);
        QVERIFY2(label->property("picture").toBool() == c.picture, name);
        QVERIFY2(m_window->companions().打开媒体窗口->isVisible() == c.panelShown, name);
        QVERIFY2(m_panel->translucent() == c.translucent, name);
        QVERIFY2(!bar->播放按钮->isHidden() == c.playButtonShown, name);
        QVERIFY2(bar->暂停按钮->isHidden() == c.playButtonShown, name);
        QVERIFY2(m_window->companions().播放暂停窗口->isVisible() == c.indicatorShown, name);
        QVERIFY2(m_state.lookupBusy == c.lookupBusyAfter, name);
        QVERIFY2(m_state.openPending == c.openPendingAfter, name);
        QVERIFY2(m_closings == 0, name);  // only a transition to 6 closes
        cleanup();
    }
}

void PlayerStatusTest::bufferingEndsWithAnOpaquePanelAgain()
{
    OpenMediaWindow *panel = m_window->companions().打开媒体窗口;
    stepWith({50, 4});
    QCOMPARE(qRound(panel->windowOpacity() * 255), 120);
    stepWith({60, 4});
    QCOMPARE(panel->标签1->text(), QStringLiteral("正在缓冲，已完成60%"));
    stepWith({0, 1});
    QVERIFY(!m_panel->translucent());
    QCOMPARE(panel->windowOpacity(), 1.0);
    QVERIFY(panel->isVisible());
}

// A stream from the swarm says how it fills (peers, speed, buffered share) where the
// engine's own waiting captions would stand; without it they are back.
void PlayerStatusTest::aFillingStreamSaysItsOwnProgressWhileOpeningAndBuffering()
{
    const QString progress = QStringLiteral("节点 2，下载 512 KB/s，已缓冲 40%");
    m_updater->setStreamProgress([progress] { return progress; });
    stepWith({0, 1});
    QCOMPARE(m_panel->caption(), progress);
    stepWith({37, 4});
    QCOMPARE(m_panel->caption(), progress);
    stepWith({0, 5});
    QCOMPARE(m_panel->caption(), QString());
    m_updater->setStreamProgress([] { return QString(); });
    stepWith({0, 1});
    QCOMPARE(m_panel->caption(), QStringLiteral("正在打开视频"));
}

// The real engine on a stream that stalls part-way: while it waits, 标签1 shows the
// buffering caption with the picture over the translucent panel; once the stream goes
// on and it plays again, the panel goes.
void PlayerStatusTest::aStallingStreamShowsTheBufferingCaptionAndPicture()
{
    auto world = btseeker::world::WorldProcess::start();
    QVERIFY(world);
    btseeker::playback::PlayerEngine engine;
    QVERIFY(engine.Create(0, 0, 320, 240, {"", "null", "null"}) > 0);
    btseeker::testing::EventPump pump(engine);
    PlayerStatusUpdater updater(*m_window, *m_panel, m_state, statusEngineOf(engine));
    OpenMediaWindow *panel = m_window->companions().打开媒体窗口;
    const auto reaches = [&](int state) {
        return pump.until([&] { return engine.GetState() == state; }, std::chrono::seconds(20));
    };
    QCOMPARE(world->get("/_world/stall?percent=40"), std::optional<std::string>("ok"));
    QVERIFY(engine.Open(world->baseUrl() + "/stalling/sample.mp4"));
    QVERIFY(reaches(btseeker::playback::PlayerEngine::kPlaying));
    QVERIFY(reaches(btseeker::playback::PlayerEngine::kBuffering));
    updater.step();
    const QString caption = m_panel->caption();
    QVERIFY2(caption.startsWith(QStringLiteral("正在缓冲，已完成")) && caption.endsWith('%'),
             qPrintable(caption));
    QVERIFY(m_panel->showsPicture());
    QVERIFY(panel->isVisible());
    QVERIFY(m_panel->translucent());

    QCOMPARE(world->get("/_world/stall?release=1"), std::optional<std::string>("ok"));
    QVERIFY(reaches(btseeker::playback::PlayerEngine::kPlaying));
    updater.step();
    QVERIFY(!panel->isVisible());
    engine.Close();
    QVERIFY(reaches(btseeker::playback::PlayerEngine::kNothingOpen));
}

// The ticks see only the state they sample; the transitions between them still count.
void PlayerStatusTest::transitionsEndOpensAndClosingsBetweenTicks()
{
    QLabel *label = m_window->companions().打开媒体窗口->标签1;
    // A Stop while the engine still opens: 1 -> 6 -> 0 before the next tick.
    m_state.lookupBusy = m_state.openPending = true;
    m_panel->showStatus(QStringLiteral("解析视频中，请稍等......"));
    stepWith({0, 1});
    QCOMPARE(label->text(), QStringLiteral("正在打开视频"));
    m_script.state = 6;
    m_updater->transition(1, 6);
    m_script.state = 0;
    m_updater->transition(6, 0);
    QCOMPARE(m_closings, 1);
    QVERIFY(!m_state.lookupBusy && !m_state.openPending);
    QCOMPARE(label->text(), QString());  // at the transition, before any tick
    QVERIFY(m_panel->showsPicture());    // idleLogo again
    QVERIFY(m_window->companions().打开媒体窗口->isVisible());

    // A medium that plays and ends between two ticks: both ticks see 0.
    m_state.openPending = m_state.lookupBusy = true;
    for (auto [from, to] : {std::pair{0, 1}, {1, 2}, {2, 5}}) {
        m_script.state = to;
        m_updater->transition(from, to);
        QCOMPARE(m_closings, 1);
    }
    QVERIFY(!m_state.openPending);  // established
    QVERIFY(m_state.lookupBusy);
    m_script.state = 0;
    m_updater->transition(5, 6);
    m_updater->transition(6, 0);
    QCOMPARE(m_closings, 2);
    QVERIFY(!m_state.lookupBusy);
}

// Each text wraps within 标签1's width; a run without a break point shrinks the font
// until it fits, and the next text starts from the label's own font again.
void PlayerStatusTest::everyCaptionFitsWithinTheLabel()
{
    QLabel *label = m_window->companions().打开媒体窗口->标签1;
    QVERIFY(label->wordWrap());
    const int designPixels = label->font().pixelSize();
    const int width = label->width() - 16;  // the side padding
    const QString texts[] = {
        QStringLiteral("读取网络资源中，请稍等......"), QStringLiteral("读取网络资源失败，请返回重试"),
        QStringLiteral("解析视频中，请稍等......"), QStringLiteral("解析失败：请重试或换个资源播放"),
        QStringLiteral("正在打开视频"), QStringLiteral("正在缓冲，已完成100%"),
        QStringLiteral("无法播放：http://127.0.0.1:8080/stream/0123456789ABCDEF0123456789ABCDEF01234567/12"),
    };
    for (const QString &text : texts) {
        m_panel->showStatus(text);
        const QFontMetrics metrics(label->font());
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, 10000),
                                                  Qt::TextWordWrap | Qt::AlignHCenter, text);
        QVERIFY2(needed.width() <= width, qPrintable(text));
        QVERIFY2(needed.height() <= label->height(), qPrintable(text));
        if (!text.contains(QLatin1String("http")))
            QCOMPARE(label->font().pixelSize(), designPixels);
        else
            QVERIFY(label->font().pixelSize() < designPixels);
    }
    m_panel->showStatus(texts[0]);
    QCOMPARE(label->font().pixelSize(), designPixels);
    // The failure text is wider than one line: it takes two.
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(texts[3]) > width);
}

// Chinese has no spaces: 标签1 puts its line breaks after the punctuation that ends a
// phrase (or at a space between words of other scripts), never inside a phrase, and
// each line fits the label, so the label itself breaks nothing.
void PlayerStatusTest::captionLinesBreakOnlyBetweenPhrases()
{
    using Failure = PlayerEngine::OpenFailure;
    QLabel *label = m_window->companions().打开媒体窗口->标签1;
    const int width = label->width() - 16;  // the side padding
    const struct {
        QString caption;
        QStringList lines;
    } cases[] = {
        {PlayerPage::openFailureText(Failure::Unreadable),
         {QStringLiteral("无法播放：读不到这个视频，"), QStringLiteral("请检查地址或网络")}},
        {PlayerPage::openFailureText(Failure::Other),
         {QStringLiteral("无法播放：视频打不开，"), QStringLiteral("请重试或换个资源播放")}},
        {PlayerPage::openFailureText(Failure::Refused),
         {QStringLiteral("无法播放："), QStringLiteral("播放器不支持这种地址")}},
        {PlayerPage::openFailureText(Failure::NotMedia),
         {QStringLiteral("无法播放："), QStringLiteral("这不是播放器认识的视频格式")}},
        {PlayerPage::openFailureText(Failure::NothingToPlay),
         {QStringLiteral("无法播放："), QStringLiteral("找不到可以播放的画面或声音")}},
        {QStringLiteral("读取网络资源失败，请返回重试"),
         {QStringLiteral("读取网络资源失败，"), QStringLiteral("请返回重试")}},
        {QStringLiteral("正在缓冲，已完成100%"), {QStringLiteral("正在缓冲，已完成100%")}},
    };
    for (const auto &c : cases) {
        m_panel->showStatus(c.caption);
        QCOMPARE(m_panel->caption(), c.caption);
        QCOMPARE(label->text().split(QLatin1Char('\n')), c.lines);
        const QFontMetrics metrics(label->font());
        for (const QString &line : c.lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    }
    // Words of other scripts break at their spaces, which the line breaks replace.
    const QString reason =
        QStringLiteral("无法播放：no video file 12 in the torrent, or it could not be served");
    m_panel->showStatus(reason);
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    QCOMPARE(lines.join(QLatin1Char(' ')), reason);
    for (const QString &line : lines)
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(line) <= width, qPrintable(line));
}

void PlayerStatusTest::durationAndPositionGoToTheSliderAndTheTimeLabels()
{
    PlayerControlWindow *bar = m_window->companions().播放控件窗口;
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

// Each change that decides whether a tick has work starts or stops the timer itself.
void PlayerStatusTest::ticksRunOnlyWhileAStepHasWork()
{
    MainWindow &w = *m_window;
    QTimer ticker;
    ticker.setInterval(10);
    m_updater->tickWith(&ticker);
    const struct {
        const char *change;
        std::function<void()> act;
        bool ticking;
    } changes[] = {
        {"player page shown", [] {}, true},
        {"search page", [&] { w.showSearchPage(); }, false},
        {"an open asked for elsewhere",
         [&] {
             m_state.openPending = true;
             m_script.state = 1;
             m_updater->transition(0, 1);
         },
         true},
        {"the medium established", [&] { m_script.state = 2, m_updater->transition(1, 2); }, false},
        {"player page again", [&] { w.showPlayerPage(); }, true},
        {"window minimised", [&] { w.showMinimized(); }, false},
        {"window restored", [&] { w.showNormal(); }, true},
        {"window hidden", [&] { w.hide(); }, false},
        {"window shown", [&] { w.show(); }, true},
    };
    for (const auto &c : changes) {
        c.act();
        QVERIFY2(ticker.isActive() == c.ticking, c.change);
    }
    // A tick finds no work left once the page is gone, whatever else noticed it.
    const QSignalBlocker quiet(w.frame().高级选择夹1);
    w.frame().高级选择夹1->setCurrentIndex(MainWindow::SearchPage);
    QTRY_VERIFY_WITH_TIMEOUT(!ticker.isActive(), 2000);
}

QTEST_MAIN(PlayerStatusTest)
#include "tst_player_status.moc"
