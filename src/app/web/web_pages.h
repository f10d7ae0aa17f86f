#pragma once
// The three web pages of 主窗口: the TV page (page 2, 互联网浏览器1), the network-video
// page (page 3, 影音互联网浏览器) and the web-play page (page 4, 播放互联网浏览器).
//
// Bound to the window's controls when made: the page-changed event of 高级选择夹1
// lays out and loads the pages, 电视loge标签 is the loading banner that 时钟3 hides one
// second after a page has loaded, "在线播放通道1" starts a web play, 关闭按钮1 ends it.
// The pop-ups the pages ask for are caught by 拦截互联网浏览器母体 and dropped at the
// next page-loaded notification. Made by the window; a child of it.

#include <QObject>

#include <string>

class MainWindow;
class WebPageControls;

namespace btseeker::web {
class BrowserView;
}

class WebPages : public QObject {
    Q_OBJECT
public:
    explicit WebPages(MainWindow &window);

    // The play channel last started (1), 0 before any web play.
    int webPlayChannel() const { return m_webPlayChannel; }

public slots:
    void onPageChanged(int page);
    // "在线播放通道1": the selected result of the search page; nothing without one.
    void startWebPlayOfSelection();
    // Plays a result link (GBK) in the web player of the first play channel: the
    // channel's address followed by the link's hash (the text after its last ":", the
    // whole link when it has none). Nothing happens while no play channel is known.
    void startWebPlay(const std::string &link);
    void closeWebPlay();

private:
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
    int m_webPlayChannel = 0;
    bool m_webPlayLoaded = false;  // the current web play's first load has finished
};
