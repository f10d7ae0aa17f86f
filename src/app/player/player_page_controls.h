#pragma once
// The controls of the player page, page 1 of 高级选择夹1, created with the roster's
// names: the labels as children of the page, 隐藏鼠标时钟 as a child of the window. The
// main window creates them with its roster and hands them out; only the player's own
// classes (player_page*, player_keys) change them, and everyone else reads. Not a
// QObject: the object tree holds the controls alone.

#include "app/windowing/window_layout.h"

class QLabel;
class QTimer;
class QWidget;

class PlayerPageControls {
public:
    PlayerPageControls(QWidget *window, QWidget *page);
    PlayerPageControls(const PlayerPageControls &) = delete;
    PlayerPageControls &operator=(const PlayerPageControls &) = delete;

    // The page's part of the first-activation layout.
    void applyGeometry(const btseeker::app::FirstActivationLayout &layout);
    // The pointer is shown again: no still-pointer watch runs.
    void stopPointerWatch();

    QLabel *播放标签;  // holds the video view
    QLabel *播放遮挡标签;
    QTimer *隐藏鼠标时钟;
};
