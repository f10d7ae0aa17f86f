#include "app/web/web_pages.h"

#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/search/search_page.h"
#include "app/text/gbk_text.h"
#include "app/widgets/flat_button.h"
#include "torrent/magnet.h"
#include "web/browser_view.h"
#include "web/popup_interceptor_view.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <initializer_list>
#include <optional>
#include <vector>

using btseeker::web::BrowserView;

namespace {

// A page whose host is not set shows its notice over the page in place of its browser,
// which is never navigated, so nothing is sent. True when the notice shows.
bool showHostNotice(QLabel *notice, const QString &pageAddress)
{
    const bool missing = pageAddress.isEmpty();
    if (missing)
        notice->setGeometry(notice->parentWidget()->rect());
    notice->setVisible(missing);
    return missing;
}

// The page of a host, empty while the host is not set: the page then says so.
QString hostPageAddress(const std::string &host, const char *path)
{
    return host.empty() ? QString()
                        : QStringLiteral("http://%1%2").arg(QString::fromStdString(host),
                                                            QLatin1String(path));
}

// Why a web play cannot start while the first play channel is missing.
QString missingPlayChannelText(const MainWindow &window)
{
    const std::string &maker = window.settings().makerHost;
    if (maker.empty())
        return QStringLiteral("没有在线播放通道：请在设置文件的 [hosts] 中设置 maker，"
                              "播放通道列表从它取得。");
    if (!window.playChannelsReady())
        return QStringLiteral("在线播放通道还在读取中，请稍后再试。");
    return QStringLiteral("没有在线播放通道：从主机 %1 没有取到播放通道列表，"
                          "所以不能在网页中播放。")
        .arg(btseeker::app::fromGbk(maker));
}

}  // namespace

WebPages *bindWebPages(MainWindow &window, const SearchPage *searchPage)
{
    return new WebPages(window, searchPage);
}

WebPages::WebPages(MainWindow &window, const SearchPage *searchPage)
    : QObject(&window),
      m_window(window),
      m_controls(window.webControls()),
      m_searchPage(searchPage),
      m_webPlayAddress(BrowserView::blankAddress())
{
    MainWindow &w = m_window;
    WebPageControls &c = m_controls;
    connect(w.frame().高级选择夹1, &QTabWidget::currentChanged, this, &WebPages::onPageChanged);
    connect(c.关闭按钮1, &FlatButton::clicked, this, &WebPages::closeWebPlay);
    connect(c.时钟3, &QTimer::timeout, this, &WebPages::hideLoadingBanner);
    connect(w.resultMenu().actionPlayOnlineChannel1, &QAction::triggered, this,
            &WebPages::startWebPlayOfSelection);
    for (BrowserView *browser : {c.互联网浏览器1, c.影音互联网浏览器, c.播放互联网浏览器}) {
        browser->setPopupInterceptor(c.拦截互联网浏览器母体);
        connect(browser, &BrowserView::loadFinished, this,
                [this, browser] { dropInterceptedPopups(browser); });
    }
    // A browser covers the controls of its page, as a browser window would; the
    // loading text of the web-play page shows only while its browser is hidden.
    c.播放互联网浏览器->raise();
    // A web play rests like the other pages once the user leaves its page, unless the
    // user asked it (the header's menu) to go on playing.
    QAction *keepPlaying = new QAction(QStringLiteral("离开本页后继续播放"), c.网络播放标签);
    keepPlaying->setObjectName(QStringLiteral("keepWebPlayRunning"));
    keepPlaying->setCheckable(true);
    c.网络播放标签->addAction(keepPlaying);
    c.网络播放标签->setContextMenuPolicy(Qt::ActionsContextMenu);
    c.网络播放标签->setToolTip(QStringLiteral("右键：离开本页后是否继续播放"));
    connect(keepPlaying, &QAction::toggled, c.播放互联网浏览器, &BrowserView::setKeepsRunningHidden);
    // The window's test for an active web play reads this copy of the address.
    connect(c.播放互联网浏览器, &BrowserView::addressChanged, this,
            [this](const QString &address) { m_webPlayAddress = address; });
    w.setWebPlayProvider([this] { return webPlayActive(); });
    connect(&w, &MainWindow::firstActivationFinished, this, [this] {
        useHostAddresses();
        m_webPlayAddress = BrowserView::blankAddress();
        m_controls.播放互联网浏览器->navigate(BrowserView::blankAddress());
    });
    connect(&w, &MainWindow::settingsChanged, this, [this](const btseeker::config::Settings &before) {
        const btseeker::config::Settings &now = m_window.settings();
        if (!m_window.firstActivationDone()
            || (now.makerHost == before.makerHost && now.tvHost == before.tvHost))
            return;
        useHostAddresses();
        // The page in view goes to its new address now, the others when shown.
        const int page = m_window.frame().高级选择夹1->currentIndex();
        if (page == MainWindow::TvPage || page == MainWindow::VideoPage)
            onPageChanged(page);
    });
}

void WebPages::useHostAddresses()
{
    const btseeker::config::Settings &settings = m_window.settings();
    m_tvMakerPageAddress = hostPageAddress(settings.makerHost, "/tv/index.html");
    m_tvPlayerPageAddress = hostPageAddress(settings.tvHost, "/tv/player.htm");
}

bool WebPages::webPlayActive() const { return !BrowserView::isBlankAddress(m_webPlayAddress); }

void WebPages::onPageChanged(int page)
{
    switch (page) {
    case MainWindow::TvPage:
        showTvPage();
        break;
    case MainWindow::VideoPage:
        showVideoPage();
        break;
    case MainWindow::WebPlayPage:
        showWebPlayPage();
        break;
    default:
        hideWebControls();
        if (page == MainWindow::SearchPage)
            m_window.searchControls().focusSearchBox();
        break;
    }
}

void WebPages::hideWebControls()
{
    WebPageControls &c = m_controls;
    for (QWidget *control : std::initializer_list<QWidget *>{
             c.电视loge标签, c.电视直播标签, c.网络影音标签, c.网络播放标签, c.关闭按钮1,
             c.互联网浏览器1, c.影音互联网浏览器, c.播放互联网浏览器})
        control->hide();
}

void WebPages::showLoadingBanner()
{
    m_controls.电视loge标签->resize(m_window.width(), m_window.frame().高级选择夹1->height());
    m_controls.电视loge标签->show();
}

void WebPages::showTvPage()
{
    MainWindow &w = m_window;
    WebPageControls &c = m_controls;
    const QTabWidget *tabs = w.frame().高级选择夹1;
    // A page discarded while it rested reloads as it is shown: a first visit again.
    if (c.互联网浏览器1->discarded())
        showLoadingBanner();
    const bool hostMissing = showHostNotice(c.tvHostNotice, m_tvMakerPageAddress);
    if (!hostMissing && c.互联网浏览器1->address() != m_tvMakerPageAddress) {
        showLoadingBanner();
        // 9 pixels left of the page and 35 wider: the browser's border and scroll bar
        // lie outside the visible page.
        c.互联网浏览器1->setGeometry(-9, 1, tabs->width() + 35, tabs->height());
        c.互联网浏览器1->navigate(m_tvMakerPageAddress);
    }
    c.网络影音标签->hide();
    if (c.电视直播标签->width() != w.width())
        c.电视直播标签->resize(w.width(), c.电视直播标签->height());
    c.电视直播标签->show();
    c.网络播放标签->hide();
    c.关闭按钮1->hide();
    c.互联网浏览器1->setVisible(!hostMissing);
    c.影音互联网浏览器->hide();
    c.播放互联网浏览器->hide();
}

void WebPages::showVideoPage()
{
    MainWindow &w = m_window;
    WebPageControls &c = m_controls;
    const QTabWidget *tabs = w.frame().高级选择夹1;
    if (c.影音互联网浏览器->discarded())
        showLoadingBanner();
    const bool hostMissing = showHostNotice(c.videoHostNotice, m_tvPlayerPageAddress);
    if (!hostMissing && c.影音互联网浏览器->address() != m_tvPlayerPageAddress) {
        showLoadingBanner();
        c.影音互联网浏览器->setGeometry(0, 1, tabs->width(), tabs->height());
        c.影音互联网浏览器->navigate(m_tvPlayerPageAddress);
    }
    c.电视直播标签->hide();
    QLabel *header = c.网络影音标签;
    if (header->x() + header->width() != w.width())
        header->resize(w.width() - header->x(), header->height());
    header->show();
    c.网络播放标签->hide();
    c.关闭按钮1->hide();
    c.互联网浏览器1->hide();
    c.影音互联网浏览器->setVisible(!hostMissing);
    c.播放互联网浏览器->hide();
}

void WebPages::showWebPlayPage()
{
    MainWindow &w = m_window;
    WebPageControls &c = m_controls;
    const QTabWidget *tabs = w.frame().高级选择夹1;
    BrowserView *browser = c.播放互联网浏览器;
    if (browser->size() != tabs->size()) {
        browser->setGeometry(0, 1, tabs->width(), tabs->height());
        QLabel *logo = c.在线播放logo标签;
        logo->move(int(tabs->width() / 2.0 - logo->width() / 2.0),
                   int(tabs->height() / 2.0 - logo->height() / 2.0));
    }
    QLabel *header = c.网络播放标签;
    if (header->x() + header->width() != w.width()) {
        header->resize(w.width() - header->x(), header->height());
        FlatButton *close = c.关闭按钮1;
        close->move(header->x() + header->width() - close->width(),
                    int(header->y() + header->height() / 2.0 - close->height() / 2.0));
    }
    c.关闭按钮1->show();
    showLoadedWebPlay();
    for (QWidget *control : std::initializer_list<QWidget *>{
             c.电视loge标签, c.电视直播标签, c.网络影音标签, c.互联网浏览器1, c.影音互联网浏览器})
        control->hide();
}

void WebPages::showLoadedWebPlay()
{
    BrowserView *browser = m_controls.播放互联网浏览器;
    const QString address = browser->address();
    // Until its first page has loaded the browser is a white page: the loading text
    // under it stays in view instead.
    if (BrowserView::isBlankAddress(address) || address.isEmpty() || !m_webPlayLoaded)
        return;
    if (m_webPlayChannel == 1)
        m_controls.网络播放标签->show();
    browser->show();
}

void WebPages::startWebPlayOfSelection()
{
    const auto result = m_searchPage ? m_searchPage->selected() : std::nullopt;
    if (result)
        startWebPlay(result->link);
}

void WebPages::startWebPlay(const std::string &link)
{
    const std::vector<std::string> &channels = m_window.playChannels();
    if (channels.empty() || channels.front().empty()) {
        MessageBoxes::information(&m_window, QStringLiteral("无法网页播放"),
                                  missingPlayChannelText(m_window));
        return;
    }
    m_webPlayLoaded = false;
    m_controls.播放互联网浏览器->hide();
    m_controls.播放互联网浏览器->navigate(
        btseeker::app::fromGbk(channels.front() + btseeker::torrent::readMagnetHash(link).hash));
    m_webPlayChannel = 1;
    if (m_window.frame().高级选择夹1->currentIndex() == MainWindow::WebPlayPage)
        onPageChanged(MainWindow::WebPlayPage);
    else
        m_window.frame().高级选择夹1->setCurrentIndex(MainWindow::WebPlayPage);
}

void WebPages::closeWebPlay()
{
    m_webPlayLoaded = false;
    m_window.frame().高级选择夹1->setCurrentIndex(MainWindow::SearchPage);
    m_controls.播放互联网浏览器->hide();
    m_controls.播放互联网浏览器->navigate(BrowserView::blankAddress());
}

void WebPages::dropInterceptedPopups(BrowserView *loaded)
{
    m_controls.拦截互联网浏览器母体->dropInterceptedPopups();
    if (loaded != m_controls.播放互联网浏览器) {
        m_controls.时钟3->start(1000);
        return;
    }
    if (!BrowserView::isBlankAddress(loaded->address()))
        m_webPlayLoaded = true;
    // The header lies over every page; it only belongs on the web-play page.
    if (m_window.frame().高级选择夹1->currentIndex() == MainWindow::WebPlayPage)
        showLoadedWebPlay();
}

void WebPages::hideLoadingBanner()
{
    m_controls.时钟3->stop();
    m_controls.时钟3->setInterval(0);
    m_controls.电视loge标签->hide();
}
