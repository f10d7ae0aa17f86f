#pragma once
// The player page of 主窗口: the video engine inside 播放标签 (created once with the
// window, destroyed with it), the status updater on the control bar's 时钟1 and on the
// engine's state transitions, the control bar, the overlay 播放遮挡标签, the play/pause
// indicator, full screen, the hiding of the mouse pointer over a still picture, the
// player menu, the report of an open the engine could not make, and the first-run
// engine check.
//
// The online and local openings (OnlinePlay, LocalOpen) play through this page's engine
// and playback state, and write the open-media panel only through panel().

#include "app/player/player_page_panel.h"
#include "playback/address_resolution.h"
#include "playback/engine_archive.h"
#include "playback/file_list.h"
#include "playback/playback_state.h"
#include "playback/player_engine.h"
#include "playback/player_view.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MainWindow;
class PlayerPageControls;
class PlayerStatusUpdater;
class QShortcut;
class QTimer;

struct PlayerOptions {
    // How the engine starts; the engine folder is chosen from engineFolders when empty.
    // The video output switches to the view's render context where OpenGL is available.
    btseeker::playback::EngineSetup engineSetup;
    // Where the engine files are unpacked; the program's folders when not given.
    std::optional<btseeker::playback::EngineFolders> engineFolders;
    // Ends the process after a failed engine unpacking; QCoreApplication::exit by default.
    std::function<void(int exitCode)> endProcess;
};

class PlayerPage : public QObject {
    Q_OBJECT
public:
    // Interval of 隐藏鼠标时钟 while it watches for a still mouse.
    static constexpr int kPointerIdleMs = 2000;

    PlayerPage(MainWindow &window, PlayerOptions options = {});
    ~PlayerPage() override;

    btseeker::playback::PlayerEngine &engine() { return *m_engine; }
    bool engineCreated() const { return m_engine->Handle() > 0; }
    // Null when the engine could not be created.
    btseeker::playback::PlayerView *view() const { return m_view.data(); }
    // The playback state, to read. It changes only through the begin and finish
    // functions of a lookup, a resolution and an open below (and the status updater,
    // which sees an open end).
    const btseeker::playback::PlaybackState &state() const { return m_state; }
    // A file-list lookup of hash begins; gives the hash (empty: the lookup will fail).
    std::string beginLookup(std::string hash);
    // See playback::finishFileListLookup and playback::holdLookupFailure.
    bool finishLookup(const btseeker::playback::FileListOutcome &outcome);
    void holdLookupFailure();
    // See playback::beginPlayEntry and playback::finishPlayEntry.
    btseeker::playback::PlayEntryStep beginPlayEntry(int row, std::string_view firstColumn,
                                                     std::string_view secondColumn);
    bool finishPlayEntry(const btseeker::playback::Resolution &resolution);
    // The online lookup or resolution under way gives way to a local opening.
    void abandonOnlinePlay();
    PlayerStatusUpdater &statusUpdater() { return *m_status; }
    PlayerPanel &panel() { return m_panel; }

    // openPlayAddress: configuration items 3 and 1105, then Open on playAddress. The
    // stream cookie goes only with an address just resolved by the address service.
    // An address the engine refuses is reported at once.
    void openPlayAddress(bool withStreamCookie = false);
    // Opens a local path or a typed address (GBK) as it stands.
    void openAddress(std::string address);

    // 标签1's text for an open that failed.
    static QString openFailureText(btseeker::playback::PlayerEngine::OpenFailure failure);
    // A play that ended without playing: nothing is pending any more, and text stays on
    // 标签1 while nothing is open, until the user leaves the page or the next closing.
    void reportOpenFailure(const QString &text);
    // How long the engine may stay in the opening state before the open counts as failed.
    int openTimeoutMs() const;

signals:
    // Every state transition of the engine, on the UI thread, after the status updater
    // has seen it.
    void engineStateChanged(int oldState, int newState);
    // An open ended without playing; 标签1 shows the text.
    void openFailed(const QString &text);
    // openPlayAddress is about to open state().playAddress: a torrent's file resolved by
    // the address service (fromTorrent), else a local path or a typed address.
    void mediumOpening(bool fromTorrent);

public:
    bool fullScreen() const { return m_fullScreen; }
    bool muted() const { return m_muted; }

public slots:
    // Paused: Play; anything else: Pause.
    void togglePlay();
    void stop();
    void toggleMute();
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!m_fullScreen); }
    void togglePlayList();
    // "结束播放并返回搜索": leaves full screen, closes the engine, shows the search page.
    void endPlay();
    // The first-run engine check; runs once, at the window's first activation.
    void checkEngineFiles();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NormalLayout {
        QRect window;
        QRect tab;
        QRect playLabel;
        QRect overlay;
        QRect playPause;
        QRect playList;
        QRect openMedia;
        QRect control;
    };

    void createEngine();
    void engineTransition(int oldState, int newState);
    void bindControlBar();
    void bindOverlay();
    void bindMenu();
    void seekToSlider();
    void showFullScreenLayout();
    void restoreNormalLayout();
    void reapplyScreenMode();
    void layOutControlBar();
    void centreOpenMediaPanel();
    void showPointer();
    void hidePointerWhenStill();
public:
    // The control bar on the player page, shown (again) after a move or a key.
    void showControlBar();

private:
    void doubleClicked();

    MainWindow &m_window;
    PlayerPageControls &m_controls;
    PlayerOptions m_options;
    std::unique_ptr<btseeker::playback::PlayerEngine> m_engine;
    QPointer<btseeker::playback::PlayerView> m_view;  // a child of 播放标签
    btseeker::playback::PlaybackState m_state;
    PlayerPanel m_panel;
    PlayerStatusUpdater *m_status = nullptr;
    QTimer *m_openWatch = nullptr;    // an open still in state 1 at its end has failed
    QTimer *m_clickToggle = nullptr;  // a click on the picture waits for a second one
    bool m_engineChecked = false;
    bool m_fullScreen = false;
    bool m_windowGone = false;  // the window is being destroyed
    QShortcut *m_leaveFullScreenKey = nullptr;
    NormalLayout m_normal;
    bool m_muted = false;
    int m_volumeBeforeMute = 100;
    QPoint m_lastPointer;
    bool m_barHiddenWhenStill = false;  // in full screen, with the pointer
};
