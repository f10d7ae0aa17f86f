#include "app/frame/main_window.h"

#include "app/frame/companion_windows.h"
#include "app/widgets/flat_button.h"
#include "app/desktop/product.h"
#include "app/frame/roster_look.h"
#include "app/web/web_pages.h"
#include "app/frame/window_fade.h"
#include "app/frame/window_layout.h"
#include "app/frame/window_stacking.h"
#include "search/host_list.h"
#include "web/play_channels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

#include <utility>

using namespace btseeker;

// The pictures live in the static app library; make sure they are linked in.
static void initArtwork() { Q_INIT_RESOURCE(artwork); }

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

const QColor selectedText = app::rgb(0xECECEC);
const QColor selectedFace = app::rgb(0x808080);
const QColor normalText = app::rgb(0xC0C0C0);
const QColor normalFace = app::rgb(0x606060);

}  // namespace

MainWindow::MainWindow(config::Settings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_engineState([] { return 0; })
{
    initArtwork();
    app::installFontSubstitutions();
    buildRoster();
    buildMenus();

    播放控件窗口 = new PlayerControlWindow(this);
    播放列表窗口 = new PlayListWindow(this);
    播放暂停窗口 = new PlayPauseWindow(this);
    打开媒体窗口 = new OpenMediaWindow(this);

    bindFrame();
    app::keepModalBoxesAbove(this);
    app::keepCompanionsTransient(this);
    new WebPages(*this);
    onMainWindowCreated();
}

MainWindow::~MainWindow() { emit destroying(); }

const QString &MainWindow::blankBrowserAddress()
{
    static const QString address = QStringLiteral("http://255.255.255.0");
    return address;
}

bool MainWindow::webPlayActive() const
{
    return !webPlayAddress.contains(QStringLiteral("255.255.255.0"));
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

OpenAddressWindow *MainWindow::openAddressWindow()
{
    if (!m_openAddressWindow)
        m_openAddressWindow = new OpenAddressWindow(this);
    return m_openAddressWindow;
}

void MainWindow::onMainWindowCreated()
{
    setAcceptDrops(true);
    m_searchControls->setSearchBoxFont();
    setWindowTitle(titlePrefix());
    webPlayAddress = blankBrowserAddress();
    loadSourceHosts();
    showSearchPage();
    m_searchControls->focusSearchBox();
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
    current.tab = 高级选择夹1->geometry();
    m_searchControls->readGeometry(current);
    current.playLabel = m_playerControls->播放标签->geometry();
    const app::FirstActivationLayout layout = app::firstActivationLayout(current);
    高级选择夹1->setGeometry(layout.tab);
    m_searchControls->applyGeometry(layout);
    m_playerControls->applyGeometry(layout);

    placeOwnedWindows(true);
    打开媒体窗口->raise();

    tvMakerPageAddress =
        QStringLiteral("http://%1/tv/index.html").arg(QString::fromStdString(m_settings.makerHost));
    tvPlayerPageAddress =
        QStringLiteral("http://%1/tv/player.htm").arg(QString::fromStdString(m_settings.tvHost));
    loadPlayChannels();
    webPlayAddress = blankBrowserAddress();
    emit firstActivationFinished();
}

void MainWindow::placeOwnedWindows(bool firstActivation)
{
    app::CompanionGeometry current{播放暂停窗口->geometry(), 播放列表窗口->geometry(),
                                   打开媒体窗口->geometry(), 播放控件窗口->geometry()};
    const QRect main = geometry();
    const QRect playLabel = m_playerControls->播放标签->geometry();
    const app::CompanionGeometry placed =
        firstActivation
            ? app::companionsAtFirstActivation(main, 高级选择夹1->y(), playLabel, current)
            : app::companionsAfterMove(main, 高级选择夹1->y(), playLabel, current);
    播放暂停窗口->setGeometry(placed.playPause);
    播放列表窗口->setGeometry(placed.playList);
    打开媒体窗口->setGeometry(placed.openMedia);
    播放控件窗口->setGeometry(placed.control);
}

void MainWindow::selectPageButton(FlatButton *selected)
{
    for (FlatButton *button : {搜索标签按钮, 播放标签按钮, 直播标签按钮, 影音标签按钮}) {
        if (button == selected)
            button->setColours(selectedText, selectedFace);
        else
            button->setColours(normalText, normalFace);
    }
}

void MainWindow::showSearchPage()
{
    播放列表窗口->hide();
    播放控件窗口->hide();
    播放暂停窗口->hide();
    高级选择夹1->setCurrentIndex(webPlayActive() ? WebPlayPage : SearchPage);
    selectPageButton(搜索标签按钮);
}

void MainWindow::showPlayerPage()
{
    播放列表窗口->hide();
    播放控件窗口->hide();
    播放暂停窗口->setVisible(m_engineState() == 3);
    高级选择夹1->setCurrentIndex(PlayerPage);
    selectPageButton(播放标签按钮);
}

void MainWindow::showTvPage()
{
    播放列表窗口->hide();
    播放控件窗口->hide();
    播放暂停窗口->hide();
    高级选择夹1->setCurrentIndex(TvPage);
    selectPageButton(直播标签按钮);
}

void MainWindow::showVideoPage()
{
    播放列表窗口->hide();
    播放控件窗口->hide();
    播放暂停窗口->hide();
    高级选择夹1->setCurrentIndex(VideoPage);
    selectPageButton(影音标签按钮);
}
