#pragma once
// 主窗口: the borderless main window with its title band, four page buttons and
// the five-page tab control 高级选择夹1, plus the windows and menus it owns.
//
// Controls carry the roster's Chinese names as member names and object names.
// The search page's controls are SearchPageControls, handed out by searchControls();
// its behaviour (search, paging, result menu, hand-offs, updates) is bound from outside.
// The player page's controls are PlayerPageControls (playerControls()), driven by
// PlayerPage; the web pages' controls are WebPageControls (webControls()), driven by WebPages.
// This class does the frame, the page switching and the start-up work.

#include "app/jobs/cancellable_job.h"
#include "app/player/player_page_controls.h"
#include "app/search/search_page_controls.h"
#include "app/web/web_page_controls.h"
#include "config/settings.h"

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class FlatButton;
class PlayerControlWindow;
class PlayListWindow;
class PlayPauseWindow;
class OpenMediaWindow;
class OpenAddressWindow;
class AboutWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Page numbers of 高级选择夹1.
    enum Page { SearchPage = 0, PlayerPage = 1, TvPage = 2, VideoPage = 3, WebPlayPage = 4 };

    explicit MainWindow(btseeker::config::Settings settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    const btseeker::config::Settings &settings() const { return m_settings; }
    // Product name + "v" + version, the prefix of every caption.
    QString titlePrefix() const;

    // Shows the window with the 15 ms fade-in; mainWindowShown() follows.
    void showWithFade();

    // ---- title band and frame ----
    QLabel *logo图片框;
    QLabel *软件名图片框;
    QLabel *软件名标签;
    FlatButton *搜索标签按钮;
    FlatButton *播放标签按钮;
    FlatButton *直播标签按钮;
    FlatButton *影音标签按钮;
    FlatButton *最小化按钮;
    FlatButton *最大化按钮;  // no action bound
    FlatButton *关闭按钮;
    QTabWidget *高级选择夹1;

    // pages of 高级选择夹1
    QWidget *searchPageWidget;
    QWidget *playerPageWidget;
    QWidget *tvPageWidget;
    QWidget *videoPageWidget;
    QWidget *webPlayPageWidget;

    // ---- page 0 ----
    SearchPageControls &searchControls() { return *m_searchControls; }
    const SearchPageControls &searchControls() const { return *m_searchControls; }
    QTimer *时钟1;  // fade-out on exit
    QTimer *时钟2;  // no action bound

    // ---- page 1 ---- (its behaviour: player_page.h)
    PlayerPageControls &playerControls() { return *m_playerControls; }
    const PlayerPageControls &playerControls() const { return *m_playerControls; }

    // ---- pages 2 to 4 and their headers ---- (their behaviour: web_pages.h)
    WebPageControls &webControls() { return *m_webControls; }
    const WebPageControls &webControls() const { return *m_webControls; }

    // Address of 播放互联网浏览器; "255.255.255.0" in it means the browser is empty.
    static const QString &blankBrowserAddress();  // "http://255.255.255.0"
    QString webPlayAddress;
    bool webPlayActive() const;

    // ---- owned windows (created hidden at start-up, alive until exit) ----
    PlayerControlWindow *播放控件窗口;
    PlayListWindow *播放列表窗口;
    PlayPauseWindow *播放暂停窗口;
    OpenMediaWindow *打开媒体窗口;
    // Created on first use, then only hidden.
    OpenAddressWindow *openAddressWindow();

    // ---- menus ----
    QMenu *mainMenu;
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

    QMenu *resultMenu;
    QAction *actionPlayOnline;          // "在线播放"
    QAction *actionPlayOnlineChannel1;  // "在线播放通道1"
    QAction *actionThunderPlayerPlay;   // "调用迅雷影音播放"
    QAction *actionThunderDownload;     // "调用迅雷下载"
    QAction *actionCopyLink;            // "复制下载地址"
    QAction *actionShowDetails;         // "查看文件详情"
    QAction *actionVisitMakerSite;      // "访问岚星科技官网"
    QAction *actionSoftwareUpdate;      // "软件更新"
    QAction *actionAboutSoftware;       // "关于软件"

    QMenu *playerMenu;
    QAction *actionLeaveFullScreen;  // "返回窗口播放", hidden
    QAction *actionFullScreen;       // "全屏播放"
    QAction *actionEndPlay;          // "结束播放并返回搜索"
    QMenu *playerPlayMenu;           // "播放"
    QAction *actionPlayFile;         // "播放文件"
    QAction *actionPlayFolder;       // "播放文件夹"
    QAction *actionPlayTorrent;      // "播放BT种子"
    QAction *actionPlayUrl;          // "播放URL"
    QAction *actionAboutPlayer;      // "关于播放器"

    // ---- state loaded at start-up ----
    // Source hosts from the maker's host (GBK), in source order. No search may start
    // before sourceHostsReady() is true.
    bool sourceHostsReady() const { return m_sourceHostsReady; }
    const std::vector<std::string> &sourceHosts() const { return m_sourceHosts; }
    // Play channels (bodies as received), empty until fetched.
    const std::vector<std::string> &playChannels() const { return m_playChannels; }
    // TV page addresses (maker's page and player page).
    QString tvMakerPageAddress;
    QString tvPlayerPageAddress;

    // 时钟1's fade level during the fade-out.
    int fadeLevel() const { return m_fadeLevel; }
    bool firstActivationDone() const { return m_firstActivationDone; }

    // Engine state for showPlayerPage (3 = paused); 0 until the player sets one.
    void setEngineStateProvider(std::function<int()> provider);

    // The 80 x 80 list icon of a result icon kind (0..5).
    static QIcon resultIcon(int kind);

public slots:
    void showSearchPage();
    void showPlayerPage();
    void showTvPage();
    void showVideoPage();
    // The close question; OK starts the fade-out that ends the process.
    void requestClose();
    void minimiseWindow();
    void openMakerSite();
    // "关于..." / "关于软件" (fromPlayer false) and "关于播放器" (true). Window-modal,
    // returns at once; the window deletes itself when closed.
    AboutWindow *showAboutWindow(bool fromPlayer = false);
    // The about items: shows the window and returns once it is closed, as a modal box does.
    void runAboutWindow(bool fromPlayer = false);
    // Pops the main menu up at a screen point.
    void popUpMainMenu(const QPoint &screenPos);

signals:
    // The window has been shown (the fade-in is running); start the update check here.
    void mainWindowShown();
    void sourceHostsLoaded();
    void playChannelsLoaded();
    void firstActivationFinished();
    // One per dropped file path.
    void fileDropped(const QString &path);
    // The fade-out ended: the process should end now.
    void processEndRequested();
    // Sent first thing in the destructor, while the controls still exist: helpers that
    // watch the controls' events stop looking at the window from here on.
    void destroying();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRoster();
    void buildTitleBand();
    void buildSearchPage(QWidget *page);
    void buildPlayerPage(QWidget *page);
    void buildWebPages();
    void buildMenus();
    void bindFrame();
    void onMainWindowCreated();
    void runFirstActivation();
    void placeOwnedWindows(bool firstActivation);
    void showMousePointer();
    void selectPageButton(FlatButton *selected);
    void fadeOutTick();
    void loadSourceHosts();
    void loadPlayChannels();

    btseeker::config::Settings m_settings;
    // Built with the roster. Its pointers stay readable while ~QWidget deletes the
    // controls, as the window's own members do.
    std::optional<SearchPageControls> m_searchControls;
    std::optional<PlayerPageControls> m_playerControls;
    std::optional<WebPageControls> m_webControls;
    std::function<int()> m_engineState;
    OpenAddressWindow *m_openAddressWindow = nullptr;
    std::vector<std::string> m_sourceHosts;
    std::vector<std::string> m_playChannels;
    bool m_sourceHostsReady = false;
    bool m_firstActivationDone = false;
    bool m_fadeOutDone = false;
    int m_fadeLevel = 0;
    bool m_dragging = false;  // moved by hand where the system cannot move the window
    QPoint m_dragOffset;
    // Last: they end their downloads before anything else of the window goes.
    btseeker::app::CancellableJob m_sourceHostsLoad{this};
    btseeker::app::CancellableJob m_playChannelsLoad{this};
};
