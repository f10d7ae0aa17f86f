#pragma once
// The player page's right-click menu with its "播放" sub-menu and their actions,
// created with the roster's names. The main window creates it with its roster and
// hands it out; only the player's own classes change it (the full-screen items) and
// connect to it, apart from the frame's about item. Not a QObject: the object tree
// holds the menu alone.

class QAction;
class QMenu;
class QWidget;

class PlayerMenuControls {
public:
    explicit PlayerMenuControls(QWidget *window);
    PlayerMenuControls(const PlayerMenuControls &) = delete;
    PlayerMenuControls &operator=(const PlayerMenuControls &) = delete;

    QMenu *menu;
    QAction *actionLeaveFullScreen;  // "返回窗口播放", hidden
    QAction *actionFullScreen;       // "全屏播放"
    QAction *actionEndPlay;          // "结束播放并返回搜索"
    QAction *actionSaveVideo;        // "保存视频…", shown while a file plays from the swarm
    QMenu *playerPlayMenu;           // "播放"
    QAction *actionPlayFile;         // "播放文件"
    QAction *actionPlayFolder;       // "播放文件夹"
    QAction *actionPlayTorrent;      // "播放BT种子"
    QAction *actionPlayUrl;          // "播放URL"
    QAction *actionAboutPlayer;      // "关于播放器"
};
