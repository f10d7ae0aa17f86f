#include "app/frame/main_window.h"

#include "app/desktop/product.h"
#include "app/windowing/companion_placement.h"
#include "app/frame/roster_look.h"
#include "app/windowing/window_fade.h"
#include "app/windowing/window_layout.h"
#include "app/windowing/window_stacking.h"
#include "search/host_list.h"
#include "web/play_channels.h"

#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

#include <utility>

using namespace btseeker;

// The pictures live in the static app library; make sure they are linked in.
static void initArtwork() { Q_INIT_RESOURCE(artwork); }

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

MainWindow::MainWindow(config::Settings settings, QWidget *parent)
    : QWidget(parent),
      m_settings(std::move(settings)),
      m_engineState([] { return 0; }),
      m_webPlayActive([] { return false; })
{
    initArtwork();
    app::installFontSubstitutions();
    buildRoster();
    m_mainMenu.emplace(this);
    m_resultMenu.emplace(this);
    m_playerMenu.emplace(this);
    m_companions.emplace(this);

    bindFrame();
    app::keepModalBoxesAbove(this);
    app::keepCompanionsTransient(this);
    onMainWindowCreated();
}

MainWindow::~MainWindow() { emit destroying(); }

void MainWindow::buildRoster()
{
    setObjectName(QStringLiteral("主窗口"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1010, 642);
    app::setBackground(this, app::rgb(0x383838));
    app::setTextColour(this, app::rgb(0xD0D0D0));
    m_frame.emplace(this);
    m_searchControls.emplace(m_frame->searchPageWidget, m_settings);
    m_playerControls.emplace(this, m_frame->playerPageWidget);
    // The page headers lie over 高级选择夹1, so they are made after it.
    m_webControls.emplace(this, m_frame->tvPageWidget, m_frame->videoPageWidget,
                          m_frame->webPlayPageWidget);
    m_frame->高级选择夹1->setCurrentIndex(SearchPage);
}

QString MainWindow::titlePrefix() const
{
    return fromUtf8(app::productName) + QStringLiteral("v") + fromUtf8(app::productVersion);
}

QIcon MainWindow::resultIcon(int kind)
{
    if (kind < 0 || kind > 5)
        kind = 1;
    return QIcon(QStringLiteral(":/assets/icon_%1.png").arg(kind));
}

void MainWindow::setEngineStateProvider(std::function<int()> provider)
{
    m_engineState = provider ? std::move(provider) : [] { return 0; };
}

void MainWindow::setWebPlayProvider(std::function<bool()> provider)
{
    m_webPlayActive = provider ? std::move(provider) : [] { return false; };
}

void MainWindow::onMainWindowCreated()
{
    setAcceptDrops(true);
    m_searchControls->setSearchBoxFont();
    setWindowTitle(titlePrefix());
    loadSourceHosts();
    showSearchPage();
    m_searchControls->focusSearchBox();
}

void MainWindow::applySettings(config::Settings settings)
{
    const config::Settings before = std::exchange(m_settings, std::move(settings));
    if (m_settings.makerHost != before.makerHost) {
        m_sourceHostsReady = false;
        m_playChannelsReady = false;
        m_playChannels.clear();
        loadSourceHosts();
        // Before the first activation the channels are not asked for yet; it asks.
        if (m_firstActivationDone)
            loadPlayChannels();
    }
    emit settingsChanged(before);
}

void MainWindow::loadSourceHosts()
{
    m_sourceHostsLoad.start(
        [makerHost = m_settings.makerHost](const std::atomic<bool> &cancel) {
            return search::fetchSourceHosts(makerHost, search::defaultFetchFunction(), &cancel);
        },
        [this](std::vector<std::string> hosts) {
            m_sourceHosts = std::move(hosts);
            m_sourceHostsReady = true;
            emit sourceHostsLoaded();
        });
}

void MainWindow::loadPlayChannels()
{
    m_playChannelsLoad.start(
        [makerHost = m_settings.makerHost](const std::atomic<bool> &cancel) {
            return web::fetchPlayChannels(makerHost, &cancel);
        },
        [this](std::vector<std::string> channels) {
            m_playChannels = std::move(channels);
            m_playChannelsReady = true;
            emit playChannelsLoaded();
        });
}

void MainWindow::showWithFade()
{
    app::fadeInWindow(this, nullptr, 15);
    activateWindow();
    QTimer::singleShot(0, this, &MainWindow::mainWindowShown);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstActivationDone && !event->spontaneous()) {
        m_firstActivationDone = true;
        QTimer::singleShot(0, this, &MainWindow::runFirstActivation);
    }
}

void MainWindow::runFirstActivation()
{
    app::SearchPageGeometry current;
    current.window = size();
    current.tab = m_frame->高级选择夹1->geometry();
    m_searchControls->readGeometry(current);
    current.playLabel = m_playerControls->播放标签->geometry();
    const app::FirstActivationLayout layout = app::firstActivationLayout(current);
    m_frame->高级选择夹1->setGeometry(layout.tab);
    m_searchControls->applyGeometry(layout);
    m_playerControls->applyGeometry(layout);

    placeOwnedWindows(true);
    m_companions->stacking().restack();

    loadPlayChannels();
    emit firstActivationFinished();
}

void MainWindow::placeOwnedWindows(bool firstActivation)
{
    CompanionWindows &c = *m_companions;
    app::CompanionGeometry current{
        app::companionGeometry(c.播放暂停窗口), app::companionGeometry(c.播放列表窗口),
        app::companionGeometry(c.打开媒体窗口), app::companionGeometry(c.播放控件窗口)};
    const QRect main = geometry();
    const QRect playLabel = m_playerControls->播放标签->geometry();
    const int tabTop = m_frame->高级选择夹1->y();
    const app::CompanionGeometry placed =
        firstActivation ? app::companionsAtFirstActivation(main, tabTop, playLabel, current)
                        : app::companionsAfterMove(main, tabTop, playLabel, current);
    app::setCompanionGeometry(c.播放暂停窗口, placed.playPause);
    app::setCompanionGeometry(c.播放列表窗口, placed.playList);
    app::setCompanionGeometry(c.打开媒体窗口, placed.openMedia);
    app::setCompanionGeometry(c.播放控件窗口, placed.control);
}

void MainWindow::showPage(Page page, FlatButton *button, bool showIndicator)
{
    CompanionWindows &c = *m_companions;
    c.播放列表窗口->hide();
    c.播放控件窗口->hide();
    c.播放暂停窗口->setVisible(showIndicator);
    m_frame->高级选择夹1->setCurrentIndex(page);
    m_frame->selectPageButton(button);
}

void MainWindow::showSearchPage()
{
    showPage(m_webPlayActive() ? WebPlayPage : SearchPage, m_frame->搜索标签按钮, false);
}

void MainWindow::showPlayerPage()
{
    showPage(PlayerPage, m_frame->播放标签按钮, m_engineState() == 3);
}

void MainWindow::showTvPage() { showPage(TvPage, m_frame->直播标签按钮, false); }

void MainWindow::showVideoPage() { showPage(VideoPage, m_frame->影音标签按钮, false); }
