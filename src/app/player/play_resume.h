#pragma once
// Continue watching: every medium the player opens is kept in the history under its key
// (btih:HASH/INDEX for a torrent's file, from the service or the swarm alike, the
// canonical path or the address otherwise)
// with its title, position and duration. The position is saved every few seconds while
// it plays, and when it stops, closes or the window goes. A medium opened again resumes
// from its saved position when that lies between 5 % and 95 % of it ([play] resume),
// with the caption "从 HH:MM:SS 继续播放" over the video for a few seconds; Home and
// "从头播放" start it over.
//
// "最近播放" (the newest ten) in the player menu and on the open-media panel opens a kept
// play again (a torrent's at the file it was kept for); "清除播放记录" empties the list. Everything runs on the UI thread; the
// keeper hands the writes to its worker.

#include "history/history_keeper.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class LocalOpen;
class MainWindow;
class OnlinePlay;
class PlayerPage;
class SwarmPlay;
struct PlayerBinding;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

class PlayResume : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentCount = 10;
    static constexpr int kSaveEveryMs = 3000;
    static constexpr int kCaptionMs = 4000;

    PlayResume(MainWindow &window, const PlayerBinding &player, btseeker::history::Keeper &keeper);
    ~PlayResume() override;

    // "从 01:02:03 继续播放".
    static QString resumeCaption(std::int64_t positionMs);

    QMenu *recentMenu() const { return m_recentMenu; }
    QAction *actionFromStart() const { return m_actionFromStart; }
    QAction *actionClearPlays() const { return m_actionClearPlays; }
    QPushButton *panelRecentButton() const { return m_panelRecentButton; }
    QLabel *caption() const { return m_caption; }

public slots:
    void playFromStart();
    void clearPlays();

signals:
    // A saved position was sought to as the medium opened.
    void resumed(std::int64_t positionMs);

private:
    struct Current {
        std::string key;
        std::string title;  // GBK
        std::int64_t positionMs = 0;
        std::int64_t durationMs = 0;
        std::int64_t savedPositionMs = -1;
        std::optional<std::int64_t> resumeAt;  // until it has been sought to
        bool resumeSought = false;
        int ticksWaitingForSeek = 0;
    };

    void noteOpening(bool fromTorrent);
    void engineTransition(int oldState, int newState);
    void tick();
    void save();
    void showCaption(const QString &text);
    void placePanelRecentButton();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fillRecentMenu();
    void reopen(const btseeker::history::Play &play);

    MainWindow &m_window;
    PlayerPage &m_player;
    OnlinePlay &m_online;
    LocalOpen &m_local;
    const SwarmPlay *m_swarm;  // may be null
    btseeker::history::Keeper &m_keeper;
    std::optional<Current> m_current;
    QTimer *m_tick = nullptr;
    int m_ticksSinceSave = 0;
    QMenu *m_recentMenu = nullptr;
    QAction *m_actionFromStart = nullptr;
    QAction *m_actionClearPlays = nullptr;
    QPushButton *m_panelRecentButton = nullptr;
    QPointer<QLabel> m_panelPicture;  // the open-media panel's picture, which the button keeps to
    QLabel *m_caption = nullptr;
    QTimer *m_captionTimer = nullptr;
};
