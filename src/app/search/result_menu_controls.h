#pragma once
// The result list's right-click menu and its actions, created with the roster's names.
// The main window creates it with its roster and hands it out; the search page's
// classes pop it up and set its actions, the web pages and the frame connect to the
// actions they carry out. Not a QObject: the object tree holds the menu alone.

class QAction;
class QMenu;
class QWidget;

class ResultMenuControls {
public:
    explicit ResultMenuControls(QWidget *window);
    ResultMenuControls(const ResultMenuControls &) = delete;
    ResultMenuControls &operator=(const ResultMenuControls &) = delete;

    QMenu *menu;
    QAction *actionPlayOnline;          // "在线播放"
    QAction *actionPlayOnlineChannel1;  // "在线播放通道1"
    QAction *actionPlayFromPeers;       // "边下边播"
    QAction *actionThunderPlayerPlay;   // "调用迅雷影音播放"
    QAction *actionThunderDownload;     // "调用迅雷下载"
    QAction *actionCopyLink;            // "复制下载地址"
    QAction *actionShowDetails;         // "查看文件详情"
    QAction *actionVisitMakerSite;      // "访问岚星科技官网"
    QAction *actionSoftwareUpdate;      // "软件更新"
    QAction *actionAboutSoftware;       // "关于软件"
};
