#pragma once
// The main menu of 主窗口 (the logo's and the title band's right-click menu) with its
// two sub-menus and their actions, created with the roster's names. The main window
// creates it and hands it out; the classes that bind an action connect to it (the
// frame, the local openings, the hand-offs, the update check, the search page), and
// none of them changes the menu. Not a QObject: the object tree holds the menu alone.

class QAction;
class QMenu;
class QWidget;

class MainMenuControls {
public:
    explicit MainMenuControls(QWidget *window);
    MainMenuControls(const MainMenuControls &) = delete;
    MainMenuControls &operator=(const MainMenuControls &) = delete;

    QMenu *menu;
    QMenu *mainOpenMenu;                   // "打开"
    QAction *actionOpenFile;               // "打开文件"
    QAction *actionOpenFolder;             // "打开文件夹"
    QAction *actionOpenTorrent;            // "打开BT种子"
    QAction *actionOpenUrl;                // "打开URL"
    QMenu *mainThunderMenu;                // "迅雷"
    QAction *actionDownloadThunderPlayer;  // "下载迅雷影音播放器"
    QAction *actionDownloadThunder;        // "下载 迅雷软件"
    QAction *actionMergeSameTorrents;      // "合并相同资源", checkable
    QAction *actionCheckUpdate;            // "检查更新"
    QAction *actionMakerSite;              // "岚星科技官方网站"
    QAction *actionHelp;                   // "帮助", no action
    QAction *actionAbout;                  // "关于..."
};
