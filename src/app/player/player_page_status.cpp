#include "app/player/player_page_status.h"

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/player/player_page_panel.h"
#include "app/widgets/image_button.h"
#include "app/widgets/slider_bar.h"
#include "playback/player_engine.h"

#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

using btseeker::playback::PlayerEngine;

bool mediumOpen(int state)
{
    return state >= PlayerEngine::kOpened && state <= PlayerEngine::kPlaying;
}

// isHidden, not isVisible: the buttons' window may itself be hidden.
void setVisibleIfChanged(QWidget *widget, bool visible)
{
    if (widget->isHidden() == visible)
        widget->setVisible(visible);
}

QString twoDigits(int value) { return (QStringLiteral("0") + QString::number(value)).right(2); }

}  // namespace

PlayerStatusEngine statusEngineOf(PlayerEngine &engine)
{
    return {[&engine] { return engine.GetBufferProgress(); },
            [&engine] { return engine.GetState(); }, [&engine] { return engine.GetDuration(); },
            [&engine] { return engine.GetPosition(); }};
}

PlayerStatusUpdater::PlayerStatusUpdater(MainWindow &window, PlayerPanel &panel,
                                         btseeker::playback::PlaybackState &state,
                                         PlayerStatusEngine engine, QObject *parent)
    : QObject(parent), m_window(window), m_panel(panel), m_state(state), m_engine(std::move(engine))
{
}

QString PlayerStatusUpdater::timeText(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60)
           + QLatin1Char(':') + twoDigits(seconds % 60);
}

bool PlayerStatusUpdater::playerPageShown() const
{
    return m_window.isVisible() && !m_window.isMinimized()
           && m_window.frame().高级选择夹1->currentIndex() == MainWindow::PlayerPage;
}

void PlayerStatusUpdater::tickWith(QTimer *timer)
{
    m_ticker = timer;
    connect(timer, &QTimer::timeout, this, &PlayerStatusUpdater::step);
    // One step at the change brings the panel and the indicator to the page now shown.
    connect(m_window.frame().高级选择夹1, &QTabWidget::currentChanged, this, &PlayerStatusUpdater::pageChanged);
    m_window.installEventFilter(this);
    followWork();
}

bool PlayerStatusUpdater::ticksNeeded() const { return playerPageShown() || m_state.openPending; }

void PlayerStatusUpdater::followWork()
{
    if (!m_ticker)
        return;
    const bool needed = ticksNeeded();
    if (needed && !m_ticker->isActive())
        m_ticker->start();
    else if (!needed && m_ticker->isActive())
        m_ticker->stop();
}

bool PlayerStatusUpdater::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_window
        && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange))
        followWork();
    return false;
}

void PlayerStatusUpdater::step()
{
    const int progress = m_engine.bufferProgress();
    const int state = m_engine.state();
    // An open medium that is not buffering has ended its open.
    if (progress <= 0 && mediumOpen(state))
        btseeker::playback::finishOpen(m_state, btseeker::playback::OpenEnd::Established);
    showLoading(progress, state);
    showTimes();
    showButtons(state);
    followWork();
}

// A failure's text stays on 标签1 (lookupBusy held, nothing pending, nothing open) while
// the user is on the player page; after a visit to another page the player page is idle
// again, as after a failed lookup.
void PlayerStatusUpdater::pageChanged(int page)
{
    if (page != MainWindow::PlayerPage && m_state.lookupBusy && !m_state.openPending
        && m_engine.state() == PlayerEngine::kNothingOpen)
        btseeker::playback::finishOpen(m_state, btseeker::playback::OpenEnd::Closed);
    step();
}

// A closing also ends the open that was asked for: a Stop while the engine still opens
// leaves nothing pending, so the panel returns to its idle look.
// The step that follows brings the widgets to the new state at once.
void PlayerStatusUpdater::transition(int, int newState)
{
    if (mediumOpen(newState))
        btseeker::playback::finishOpen(m_state, btseeker::playback::OpenEnd::Established);
    if (newState == PlayerEngine::kClosing) {
        btseeker::playback::finishOpen(m_state, btseeker::playback::OpenEnd::Closed);
        if (m_closingAction)
            m_closingAction();
    }
    step();
}

void PlayerStatusUpdater::showLoading(int progress, int state)
{
    if (state == PlayerEngine::kNothingOpen && !m_state.lookupBusy && !m_state.openPending)
        m_panel.showIdle();
    const QString stream = m_streamProgress ? m_streamProgress() : QString();
    if (state == PlayerEngine::kOpening)
        m_panel.setCaption(stream.isEmpty() ? QStringLiteral("正在打开视频") : stream);

    if (progress > 0) {
        m_panel.setTranslucent(true);
        m_panel.setShown(playerPageShown());
        m_panel.setCaption(stream.isEmpty() ? QStringLiteral("正在缓冲，已完成")
                                                  + QString::number(progress) + QLatin1Char('%')
                                            : stream);
    } else if (mediumOpen(state)) {
        m_panel.setShown(false);
        m_panel.setCaption({});
    } else {
        m_panel.setTranslucent(false);
        m_panel.setShown(playerPageShown());
    }
}

void PlayerStatusUpdater::showTimes()
{
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    const int duration = m_engine.duration() / 1000;
    if (duration != m_durationSeconds) {
        m_durationSeconds = duration;
        bar->进度滑块条->setMaximum(duration);
        bar->影片时间->setText(timeText(duration));
    }
    const int position = m_engine.position() / 1000;
    if (position != m_positionSeconds && !bar->进度滑块条->isSliderDown()) {
        m_positionSeconds = position;
        const QSignalBlocker quiet(bar->进度滑块条);  // a seek is the user's move only
        bar->进度滑块条->setValue(position);
        bar->当前播放时间->setText(timeText(position));
    }
}

void PlayerStatusUpdater::showButtons(int state)
{
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    const bool playing = state == PlayerEngine::kPlaying;
    setVisibleIfChanged(bar->播放按钮, !playing);
    setVisibleIfChanged(bar->暂停按钮, playing);
    const bool indicator = !playing
                           && (state == PlayerEngine::kOpened || state == PlayerEngine::kPaused)
                           && playerPageShown();
    setVisibleIfChanged(m_window.companions().播放暂停窗口, indicator);
}
