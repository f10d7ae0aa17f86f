#pragma once
// The three web pages of 主窗口: the TV page (page 2, 互联网浏览器1), the network-video
// page (page 3, 影音互联网浏览器) and the web-play page (page 4, 播放互联网浏览器).
//
// Bound to the window's controls when made: the page-changed event of 高级选择夹1
// lays out and loads the pages, 电视loge标签 is the loading banner that 时钟3 hides one
// second after a page has loaded, "在线播放通道1" starts a web play, 关闭按钮1 ends it.
// The pop-ups the pages ask for are caught by 拦截互联网浏览器母体 and dropped at the
// next page-loaded notification. Made by bindWebPages; a child of the window.

#include <QObject>
#include <QString>

#include <string>

class MainWindow;
class SearchPage;
class WebPageControls;

namespace btseeker::web {
class BrowserView;
}

class WebPages : public QObject {
    Q_OBJECT
public:
    // searchPage (may be null) gives "在线播放通道1" its selected result.
    WebPages(MainWindow &window, const SearchPage *searchPage);

    // The play channel last started (1), 0 before any web play.
    int webPlayChannel() const { return m_webPlayChannel; }
    // The address of 播放互联网浏览器; the blank address while no web play is on.
    const QString &webPlayAddress() const { return m_webPlayAddress; }
    bool webPlayActive() const;
    // The TV page's and the network-video page's addresses, known from the first activation
    // and made again when the maker's or the TV host changes; empty while the host is not set.
    const QString &tvMakerPageAddress() const { return m_tvMakerPageAddress; }
    const QString &tvPlayerPageAddress() const { return m_tvPlayerPageAddress; }

public slots:
    void onPageChanged(int page);
    // "在线播放通道1": the selected result of the search page; nothing without one.
    void startWebPlayOfSelection();
    // Plays a result link (GBK) in the web player of the first play channel: the
    // channel's address followed by the link's hash (torrent::readMagnetHash; a bare
    // hash is its own). While no play channel is known a box says what is missing
    // and nothing is sent.
    void startWebPlay(const std::string &link);
    void closeWebPlay();

private:
    void useHostAddresses();
    void hideWebControls();
    void showTvPage();
    void showVideoPage();
    void showWebPlayPage();
    void showLoadingBanner();
    // The web-play header and browser, once the browser holds a web play whose first
    // load has finished.
    void showLoadedWebPlay();
    void dropInterceptedPopups(btseeker::web::BrowserView *loaded);
    void hideLoadingBanner();

    MainWindow &m_window;
    WebPageControls &m_controls;
    const SearchPage *m_searchPage;
    QString m_webPlayAddress;
    QString m_tvMakerPageAddress;
    QString m_tvPlayerPageAddress;
    int m_webPlayChannel = 0;
    bool m_webPlayLoaded = false;  // the current web play's first load has finished
};

// Binds the web pages to a main window; call once, before the window is shown.
WebPages *bindWebPages(MainWindow &window, const SearchPage *searchPage);
