#pragma once
// The player's status updater. The engine's state transitions drive what an open or a
// close means for the shared flags (an established medium clears openPending, a closing
// clears lookupBusy and openPending and leaves full screen), so none is missed between
// two ticks. On every tick of the control bar's 时钟1 it samples the engine once and
// brings the open-media panel (through PlayerPanel), the position slider with its time
// labels, the play/pause button pair and the indicator up to date. It runs on the UI
// thread; the engine readings it takes are cheap and never wait for the network.
//
// The timer ticks only while a step has work: while the player page is shown (in a
// window shown and not minimised) or an open is pending. An idle window elsewhere
// wakes nobody.

#include "playback/playback_state.h"

#include <QObject>
#include <QString>

#include <functional>

class MainWindow;
class PlayerPanel;
class QTimer;

namespace btseeker::playback {
class PlayerEngine;
}

// The engine as the updater reads it, so that a test can script the readings.
struct PlayerStatusEngine {
    std::function<int()> bufferProgress;  // percent
    std::function<int()> state;           // 0 .. 6, as PlayerEngine::GetState
    std::function<int()> duration;        // milliseconds
    std::function<int()> position;        // milliseconds
};

PlayerStatusEngine statusEngineOf(btseeker::playback::PlayerEngine &engine);

class PlayerStatusUpdater : public QObject {
    Q_OBJECT
public:
    PlayerStatusUpdater(MainWindow &window, PlayerPanel &panel,
                        btseeker::playback::PlaybackState &state, PlayerStatusEngine engine,
                        QObject *parent = nullptr);

    // Runs when the engine reports the closing state (the player leaves full screen).
    void setClosingAction(std::function<void()> action) { m_closingAction = std::move(action); }

    // What the stream the engine plays says of itself as it fills (from the swarm: its
    // peers, speed and buffered share), asked at each step and shown in place of the
    // engine's own waiting captions while the medium opens or buffers; empty for none.
    void setStreamProgress(std::function<QString()> progress) { m_streamProgress = std::move(progress); }

    // "HH:MM:SS", each field the last two digits of "0" + its decimal value.
    static QString timeText(int seconds);

    // Steps on timer's ticks, with the timer running only while ticksNeeded(); decided
    // again at every step (every transition runs one), at a page change and when the
    // window is shown, hidden, minimised or restored.
    void tickWith(QTimer *timer);
    bool ticksNeeded() const;

public slots:
    // One update step.
    void step();
    // A state transition reported by the engine.
    void transition(int oldState, int newState);
    // The main window shows another page: a failure left on 标签1 is let go once the
    // user leaves the player page; then one step.
    void pageChanged(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool playerPageShown() const;
    void followWork();
    void showLoading(int bufferProgress, int state);
    void showTimes();
    void showButtons(int state);

    MainWindow &m_window;
    PlayerPanel &m_panel;
    btseeker::playback::PlaybackState &m_state;
    PlayerStatusEngine m_engine;
    std::function<void()> m_closingAction;
    std::function<QString()> m_streamProgress;
    QTimer *m_ticker = nullptr;
    int m_durationSeconds = -1;
    int m_positionSeconds = -1;
};
