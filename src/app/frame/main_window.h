#pragma once
// 主窗口: the borderless main window with its title band, four page buttons and
// the five-page tab control 高级选择夹1, plus the windows and menus it owns.
//
// Controls carry the roster's Chinese names as member names and object names. The
// window creates every control with its roster and hands them out in one class per
// owner: the frame's (FrameControls), each page's (SearchPageControls,
// PlayerPageControls, WebPageControls), the menus' and the companion windows'. The
// pages' behaviour is bound from outside (search_page_binding.h,
// player_page_binding.h, web_pages.h); this class does the frame, the page switching
// and the start-up work.

#include "app/frame/companion_windows.h"
#include "app/frame/frame_controls.h"
#include "app/frame/main_menu_controls.h"
#include "app/jobs/cancellable_job.h"
#include "app/player/player_menu_controls.h"
#include "app/player/player_page_controls.h"
#include "app/search/result_menu_controls.h"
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

class AboutWindow;
class FlatButton;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Page numbers of 高级选择夹1.
    enum Page { SearchPage = 0, PlayerPage = 1, TvPage = 2, VideoPage = 3, WebPlayPage = 4 };

    explicit MainWindow(btseeker::config::Settings settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    const btseeker::config::Settings &settings() const { return m_settings; }
    // Settings that take effect at once (the settings dialog's): settingsChanged tells
    // the pages, and a new maker host loads the source hosts and the play channels again
    // (sourceHostsReady() and playChannelsReady() are false until they are in).
    void applySettings(btseeker::config::Settings settings);
    // Product name + "v" + version, the prefix of every caption.
    QString titlePrefix() const;

    // Shows the window with the 15 ms fade-in; mainWindowShown() follows.
    void showWithFade();

    // ---- handed-out controls ----
    // The frame's own controls: title band, page buttons, 高级选择夹1 and its pages.
    const FrameControls &frame() const { return *m_frame; }
    // Page 0 (its behaviour: search_page.h).
    SearchPageControls &searchControls() { return *m_searchControls; }
    const SearchPageControls &searchControls() const { return *m_searchControls; }
    // Page 1 (its behaviour: player_page.h).
    PlayerPageControls &playerControls() { return *m_playerControls; }
    const PlayerPageControls &playerControls() const { return *m_playerControls; }
    // Pages 2 to 4 and their headers (their behaviour: web_pages.h).
    WebPageControls &webControls() { return *m_webControls; }
    const WebPageControls &webControls() const { return *m_webControls; }
    // The player's companion windows (created hidden at start-up, alive until exit).
    CompanionWindows &companions() { return *m_companions; }
    const CompanionWindows &companions() const { return *m_companions; }
    // The three popup menus: the main menu, the result list's and the player's.
    const MainMenuControls &mainMenu() const { return *m_mainMenu; }
    const ResultMenuControls &resultMenu() const { return *m_resultMenu; }
    const PlayerMenuControls &playerMenu() const { return *m_playerMenu; }

    // ---- state loaded at start-up ----
    // Source hosts from the maker's host (GBK), in source order. No search may start
    // before sourceHostsReady() is true.
    bool sourceHostsReady() const { return m_sourceHostsReady; }
    const std::vector<std::string> &sourceHosts() const { return m_sourceHosts; }
    // Play channels (bodies as received), empty until fetched.
    const std::vector<std::string> &playChannels() const { return m_playChannels; }
    // The play-channel fetch has ended (with channels or without).
    bool playChannelsReady() const { return m_playChannelsReady; }

    // 时钟1's fade level during the fade-out.
    int fadeLevel() const { return m_fadeLevel; }
    bool firstActivationDone() const { return m_firstActivationDone; }

    // Engine state for showPlayerPage (3 = paused); 0 until the player sets one.
    void setEngineStateProvider(std::function<int()> provider);
    // Whether a web play is on, for showSearchPage; false until the web pages set one.
    void setWebPlayProvider(std::function<bool()> provider);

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
    // applySettings replaced the settings; before: the ones in force until then.
    void settingsChanged(const btseeker::config::Settings &before);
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
    void bindFrame();
    void onMainWindowCreated();
    void runFirstActivation();
    void placeOwnedWindows(bool firstActivation);
    // The companions hidden, the indicator as asked, the page and its button selected.
    void showPage(Page page, FlatButton *button, bool showIndicator);
    void showMousePointer();
    void fadeOutTick();
    void loadSourceHosts();
    void loadPlayChannels();

    btseeker::config::Settings m_settings;
    // Built with the roster. Its pointers stay readable while ~QWidget deletes the
    // controls, as the window's own members do.
    std::optional<FrameControls> m_frame;
    std::optional<SearchPageControls> m_searchControls;
    std::optional<PlayerPageControls> m_playerControls;
    std::optional<WebPageControls> m_webControls;
    std::optional<MainMenuControls> m_mainMenu;
    std::optional<ResultMenuControls> m_resultMenu;
    std::optional<PlayerMenuControls> m_playerMenu;
    std::optional<CompanionWindows> m_companions;
    std::function<int()> m_engineState;
    std::function<bool()> m_webPlayActive;
    std::vector<std::string> m_sourceHosts;
    std::vector<std::string> m_playChannels;
    bool m_sourceHostsReady = false;
    bool m_playChannelsReady = false;
    bool m_firstActivationDone = false;
    bool m_fadeOutDone = false;
    int m_fadeLevel = 0;
    bool m_dragging = false;  // moved by hand where the system cannot move the window
    QPoint m_dragOffset;
    // Last: they end their downloads before anything else of the window goes.
    btseeker::app::CancellableJob m_sourceHostsLoad{this};
    btseeker::app::CancellableJob m_playChannelsLoad{this};
};
