#include "app/player/player_page.h"

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/windowing/window_stacking.h"
#include "app/player/player_page_status.h"
#include "app/text/gbk_text.h"
#include "app/widgets/flat_button.h"
#include "app/widgets/image_button.h"
#include "app/widgets/slider_bar.h"
#include "playback/address_resolution.h"
#include "playback/player_view.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>

#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace playback = btseeker::playback;
using btseeker::app::fromGbk;
using playback::PlayerEngine;

PlayerPage::PlayerPage(MainWindow &window, PlayerOptions options)
    : QObject(&window),
      m_window(window),
      m_controls(window.playerControls()),
      m_options(std::move(options)),
      m_panel(*window.companions().打开媒体窗口)
{
    if (!m_options.engineFolders)
        m_options.engineFolders = playback::defaultEngineFolders();
    if (!m_options.endProcess)
        m_options.endProcess = [](int code) { QCoreApplication::exit(code); };

    connect(&m_window, &MainWindow::destroying, this, [this] { m_windowGone = true; });
    createEngine();
    m_window.setEngineStateProvider([engine = m_engine.get()] { return engine->GetState(); });

    m_status = new PlayerStatusUpdater(m_window, m_panel, m_state, statusEngineOf(*m_engine), this);
    m_status->setClosingAction([this] { setFullScreen(false); });
    m_openWatch = new QTimer(this);
    m_openWatch->setSingleShot(true);
    connect(m_openWatch, &QTimer::timeout, this, [this] {
        if (m_engine->GetState() != PlayerEngine::kOpening)
            return;
        m_engine->Close();
        reportOpenFailure(QStringLiteral("无法播放：打开视频超时，请重试或换个资源播放"));
        emit openFailed(m_panel.caption());
    });
    // Transitions made on the UI thread (the event drain, Open and Close there) are
    // handled before the call that made them returns; a worker's are queued.
    m_engine->SetStateListener([this](int oldState, int newState) {
        if (QThread::currentThread() == thread())
            engineTransition(oldState, newState);
        else
            QMetaObject::invokeMethod(
                this, [this, oldState, newState] { engineTransition(oldState, newState); },
                Qt::QueuedConnection);
    });

    // A click on the picture plays or pauses once it is clear that no second click
    // follows: a double click only switches full screen, and the indicator a first
    // click would bring up cannot take the second.
    m_clickToggle = new QTimer(this);
    m_clickToggle->setObjectName(QStringLiteral("clickToggle"));
    m_clickToggle->setSingleShot(true);
    m_clickToggle->setInterval(QApplication::doubleClickInterval());
    connect(m_clickToggle, &QTimer::timeout, this, &PlayerPage::togglePlay);

    bindControlBar();
    bindOverlay();
    bindMenu();
    connect(&m_window, &MainWindow::firstActivationFinished, this, &PlayerPage::checkEngineFiles);

    m_status->tickWith(m_window.companions().播放控件窗口->时钟1);
}

// The view (gone already when the window deleted its pages) goes before the engine.
PlayerPage::~PlayerPage()
{
    m_engine->SetStateListener(nullptr);
    delete m_view.data();
    m_engine->Destroy();
}

void PlayerPage::createEngine()
{
    m_engine = std::make_unique<PlayerEngine>();
    playback::EngineSetup setup = m_options.engineSetup;
    if (setup.engineFolder.empty())
        setup.engineFolder = playback::chooseEngineFolder(*m_options.engineFolders);
    QLabel *label = m_controls.播放标签;
    if (m_engine->Create(0, 0, label->width(), label->height(), setup) <= 0)
        return;  // the play label keeps its text; the search page works on
    m_engine->SetCustomLogo(playback::embeddedEngineLogo());
    m_view = new playback::PlayerView(*m_engine, label);
    m_view->setObjectName(QStringLiteral("playerView"));
    m_view->setOpenGLWindowAllowed(!btseeker::app::companionsAreOverlays());
    m_view->setGeometry(label->rect());
    m_view->reloadLogo();
    m_view->show();
    label->installEventFilter(this);
}

void PlayerPage::checkEngineFiles()
{
    if (m_engineChecked)
        return;
    m_engineChecked = true;
    const playback::EngineCheck check =
        playback::ensureEngineUnpacked(playback::embeddedEngineArchive(), *m_options.engineFolders);
    if (!check.ok()) {
        MessageBoxes::error(&m_window, fromGbk(check.caption), fromGbk(check.text));
        m_options.endProcess(1);
        return;
    }
    if (check.unpacked)
        m_engine->LoadEngineFiles(check.engineFolder);
}

void PlayerPage::openPlayAddress(bool withStreamCookie)
{
    emit mediumOpening(withStreamCookie);
    playback::PlaybackState sent = m_state;
    if (!withStreamCookie)
        sent.streamCookie.clear();  // the stream server's cookie goes to its streams only
    const playback::EngineOpen open = playback::engineOpen(sent, m_window.settings());
    m_engine->SetConfig(playback::kEngineGuidItem, open.guidConfig);
    m_engine->SetConfig(playback::kStreamCookieItem, open.cookieConfig);
    if (!m_engine->Open(open.address) && engineCreated()) {
        reportOpenFailure(openFailureText(m_engine->LastOpenFailure()));
        emit openFailed(m_panel.caption());
    }
}

void PlayerPage::openAddress(std::string address)
{
    m_state.playAddress = std::move(address);
    openPlayAddress();
}

std::string PlayerPage::beginLookup(std::string hash)
{
    return playback::beginFileListLookup(m_state, std::move(hash));
}

bool PlayerPage::finishLookup(const playback::FileListOutcome &outcome)
{
    return playback::finishFileListLookup(m_state, outcome);
}

void PlayerPage::holdLookupFailure() { playback::holdLookupFailure(m_state); }

playback::PlayEntryStep PlayerPage::beginPlayEntry(int row, std::string_view firstColumn,
                                                   std::string_view secondColumn)
{
    return playback::beginPlayEntry(m_state, row, firstColumn, secondColumn);
}

bool PlayerPage::finishPlayEntry(const playback::Resolution &resolution)
{
    return playback::finishPlayEntry(m_state, resolution);
}

void PlayerPage::abandonOnlinePlay() { playback::abandonOnlinePlay(m_state); }

int PlayerPage::openTimeoutMs() const
{
    const long seconds = m_window.settings().requestTimeoutSeconds;
    return static_cast<int>(std::clamp(seconds, 1L, 3600L) * 1000);
}

void PlayerPage::engineTransition(int oldState, int newState)
{
    if (m_windowGone)
        return;
    m_status->transition(oldState, newState);
    if (newState == PlayerEngine::kOpening)
        m_openWatch->start(openTimeoutMs());
    else
        m_openWatch->stop();
    const PlayerEngine::OpenFailure failure = m_engine->LastOpenFailure();
    const bool failed = oldState == PlayerEngine::kOpening && newState == PlayerEngine::kNothingOpen
                        && failure != PlayerEngine::OpenFailure::None;
    if (failed)
        reportOpenFailure(openFailureText(failure));
    emit engineStateChanged(oldState, newState);
    if (failed)
        emit openFailed(m_panel.caption());
}

QString PlayerPage::openFailureText(PlayerEngine::OpenFailure failure)
{
    switch (failure) {
    case PlayerEngine::OpenFailure::Refused:
        return QStringLiteral("无法播放：播放器不支持这种地址");
    case PlayerEngine::OpenFailure::Unreadable:
        return QStringLiteral("无法播放：读不到这个视频，请检查地址或网络");
    case PlayerEngine::OpenFailure::NotMedia:
        return QStringLiteral("无法播放：这不是播放器认识的视频格式");
    case PlayerEngine::OpenFailure::NothingToPlay:
        return QStringLiteral("无法播放：找不到可以播放的画面或声音");
    case PlayerEngine::OpenFailure::None:
    case PlayerEngine::OpenFailure::Other:
        break;
    }
    return QStringLiteral("无法播放：视频打不开，请重试或换个资源播放");
}

// Like a failed resolution: lookupBusy keeps the text on 标签1 until the next closing;
// nothing is pending any more, so another row or another file can be played at once.
void PlayerPage::reportOpenFailure(const QString &text)
{
    playback::finishOpen(m_state, playback::OpenEnd::Failed);
    m_panel.showStatus(text);
}

void PlayerPage::togglePlay()
{
    if (m_engine->GetState() == PlayerEngine::kPaused)
        m_engine->Play();
    else
        m_engine->Pause();
}

void PlayerPage::doubleClicked()
{
    m_clickToggle->stop();
    toggleFullScreen();
}

void PlayerPage::stop() { m_engine->Close(); }

void PlayerPage::toggleMute()
{
    SliderBar *volume = m_window.companions().播放控件窗口->音量滑块条;
    if (m_muted) {
        m_muted = false;
        volume->setValue(m_volumeBeforeMute);
        return;
    }
    m_volumeBeforeMute = volume->value();
    volume->setValue(0);
    m_muted = true;
}

void PlayerPage::togglePlayList()
{
    QWidget *list = m_window.companions().播放列表窗口;
    if (btseeker::app::StackingOrder::shownToUser(list)) {
        list->hide();
        return;
    }
    list->show();
}

void PlayerPage::endPlay()
{
    setFullScreen(false);
    m_engine->Close();
    m_window.showSearchPage();
}

void PlayerPage::bindControlBar()
{
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    connect(bar->播放按钮, &QAbstractButton::clicked, this, [this, bar] {
        bar->播放按钮->hide();
        bar->暂停按钮->show();
        togglePlay();
    });
    connect(bar->暂停按钮, &QAbstractButton::clicked, this, [this, bar] {
        bar->暂停按钮->hide();
        bar->播放按钮->show();
        togglePlay();
    });
    connect(bar->停止按钮, &QAbstractButton::clicked, this, &PlayerPage::stop);
    connect(bar->音量按钮, &QAbstractButton::clicked, this, &PlayerPage::toggleMute);
    connect(bar->全屏按钮, &QAbstractButton::clicked, this, [this] { setFullScreen(true); });
    connect(bar->全屏还原按钮, &QAbstractButton::clicked, this, [this] { setFullScreen(false); });
    connect(bar->列表按钮, &QAbstractButton::clicked, this, &PlayerPage::togglePlayList);

    SliderBar *volume = bar->音量滑块条;
    volume->setRange(0, 100);
    volume->setValue(engineCreated() ? m_engine->GetVolume() : 100);
    connect(volume, &QAbstractSlider::valueChanged, this, [this, bar](int value) {
        m_engine->SetVolume(value);
        if (value > 0)
            m_muted = false;
        bar->音量按钮->setStruckThrough(value == 0);  // muted or turned all the way down
    });

    // Seeks follow the user's moves only: a click on the track or a key at once, a drag
    // when the thumb is let go. The status updater moves the thumb without seeking.
    SliderBar *position = bar->进度滑块条;
    position->setRange(0, 0);
    connect(position, &QAbstractSlider::actionTriggered, this, [this, position](int action) {
        if (action != QAbstractSlider::SliderMove || !position->isSliderDown())
            QTimer::singleShot(0, this, &PlayerPage::seekToSlider);
    });
    connect(position, &QAbstractSlider::sliderReleased, this, &PlayerPage::seekToSlider);
    connect(position, &QAbstractSlider::sliderMoved, this, [bar](int seconds) {
        bar->当前播放时间->setText(PlayerStatusUpdater::timeText(seconds));
    });

    bar->installEventFilter(this);
    for (QWidget *control : bar->findChildren<QWidget *>()) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
    layOutControlBar();
}

void PlayerPage::seekToSlider()
{
    m_engine->SetPosition(m_window.companions().播放控件窗口->进度滑块条->sliderPosition() * 1000);
}

void PlayerPage::bindOverlay()
{
    QLabel *overlay = m_controls.播放遮挡标签;
    overlay->setMouseTracking(true);
    overlay->installEventFilter(this);
    m_window.companions().播放暂停窗口->setMouseTracking(true);
    m_window.companions().播放暂停窗口->installEventFilter(this);
    for (QWidget *pointerShown :
         {static_cast<QWidget *>(&m_window), static_cast<QWidget *>(m_window.frame().搜索标签按钮),
          static_cast<QWidget *>(m_window.frame().播放标签按钮)}) {
        pointerShown->setMouseTracking(true);
        pointerShown->installEventFilter(this);
    }
    OpenMediaWindow *panel = m_window.companions().打开媒体窗口;
    for (QWidget *area : {static_cast<QWidget *>(panel), static_cast<QWidget *>(panel->标签1)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
    centreOpenMediaPanel();
    connect(m_controls.隐藏鼠标时钟, &QTimer::timeout, this, &PlayerPage::hidePointerWhenStill);
}

void PlayerPage::bindMenu()
{
    connect(m_window.playerMenu().actionFullScreen, &QAction::triggered, this,
            [this] { setFullScreen(true); });
    connect(m_window.playerMenu().actionLeaveFullScreen, &QAction::triggered, this,
            [this] { setFullScreen(false); });
    connect(m_window.playerMenu().actionEndPlay, &QAction::triggered, this, &PlayerPage::endPlay);
    // Escape belongs to full screen only.
    m_leaveFullScreenKey = new QShortcut(QKeySequence(Qt::Key_Escape), &m_window);
    m_leaveFullScreenKey->setEnabled(false);
    connect(m_leaveFullScreenKey, &QShortcut::activated, this, [this] { setFullScreen(false); });
}

bool PlayerPage::eventFilter(QObject *watched, QEvent *event)
{
    // While the window destroys its children they still send events, but the window is
    // no longer a MainWindow then: its members must not be read.
    if (m_windowGone)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        if (watched == m_controls.播放标签 && m_view)
            m_view->setGeometry(m_controls.播放标签->rect());
        else if (watched == m_window.companions().播放控件窗口)
            layOutControlBar();
        else if (watched == m_window.companions().打开媒体窗口)
            centreOpenMediaPanel();
        return false;
    }

    if (watched == m_controls.播放遮挡标签) {
        // Only the two button events below are mouse events with buttons to read.
        const auto button = [event] { return static_cast<QMouseEvent *>(event)->button(); };
        switch (type) {
        case QEvent::MouseButtonPress:
            if (button() == Qt::LeftButton)
                m_clickToggle->start();
            else if (button() == Qt::RightButton)
                m_window.playerMenu().menu->popup(
                    static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonDblClick:
            if (button() == Qt::LeftButton)
                doubleClicked();
            return true;
        case QEvent::MouseMove:
            // Taken here: passed on, it would reach the main window and show the pointer.
            showPointer();
            showControlBar();
            m_lastPointer = QCursor::pos();
            m_controls.隐藏鼠标时钟->start(kPointerIdleMs);
            return true;
        case QEvent::Leave:
        case QEvent::Hide:
            // The pointer is watched only while it is over the picture.
            m_controls.隐藏鼠标时钟->stop();
            return false;
        default:
            return false;
        }
    }

    if (watched == m_window.companions().播放暂停窗口) {
        const bool left = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                          && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (left && type == QEvent::MouseButtonPress) {
            m_clickToggle->start();
            return true;
        }
        if (left) {
            doubleClicked();
            return true;
        }
        if (type == QEvent::MouseMove)
            showPointer();
        return false;
    }

    if (watched == &m_window && type == QEvent::WindowStateChange) {
        // The system reports states asynchronously: a late report of the state just
        // left (full screen entered and left at once) is answered with the state wanted.
        const bool full = m_window.windowState().testFlag(Qt::WindowFullScreen);
        if (full != m_fullScreen)
            QTimer::singleShot(0, this, &PlayerPage::reapplyScreenMode);
        return false;
    }

    OpenMediaWindow *panel = m_window.companions().打开媒体窗口;
    if (watched == panel || watched == panel->标签1) {
        if (type == QEvent::MouseMove)
            showControlBar();
        // While nothing plays the panel covers the picture: its menu opens here then.
        if (type == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            m_window.playerMenu().menu->popup(
                static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        return false;
    }

    // The main window, two page buttons, the control bar and its controls.
    if (type == QEvent::MouseMove
        || (type == QEvent::Enter && watched != static_cast<QObject *>(&m_window)))
        showPointer();
    return false;
}

void PlayerPage::showPointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_controls.隐藏鼠标时钟->stop();
}

// A tick of 隐藏鼠标时钟: a pointer that has not moved since the last tick is hidden.
void PlayerPage::hidePointerWhenStill()
{
    const QPoint pointer = QCursor::pos();
    if (pointer != m_lastPointer) {
        m_lastPointer = pointer;
        return;
    }
    m_controls.隐藏鼠标时钟->stop();
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    // In full screen the bar would cover the picture for good: it goes with the pointer.
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    if (m_fullScreen && bar->isVisible()) {
        bar->hide();
        m_barHiddenWhenStill = true;
    }
}

void PlayerPage::showControlBar()
{
    if (m_window.frame().高级选择夹1->currentIndex() != MainWindow::PlayerPage)
        return;
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    m_barHiddenWhenStill = false;
    if (!bar->isVisible())
        bar->show();
}
