#pragma once
// The controls of the three web pages (pages 2 to 4 of 高级选择夹1) and the headers
// that lie over them, created with the roster's names: the headers and 时钟3 as
// children of the window, the browsers and the loading text as children of their page.
// The main window creates them with its roster and hands them out; only WebPages
// changes them, and everyone else reads. Not a QObject: the object tree holds the
// controls alone.

class FlatButton;
class QLabel;
class QTimer;
class QWidget;
namespace btseeker::web {
class BrowserView;
class PopupInterceptorView;
}  // namespace btseeker::web

class WebPageControls {
public:
    WebPageControls(QWidget *window, QWidget *tvPage, QWidget *videoPage, QWidget *webPlayPage);
    WebPageControls(const WebPageControls &) = delete;
    WebPageControls &operator=(const WebPageControls &) = delete;

    // headers over 高级选择夹1
    QLabel *网络播放标签;
    FlatButton *关闭按钮1;
    QLabel *电视loge标签;
    QLabel *网络影音标签;
    QLabel *电视直播标签;

    // ---- page 2 ----
    btseeker::web::BrowserView *互联网浏览器1;
    // In place of the browser while the maker's host is not set: which setting to set.
    QLabel *tvHostNotice;
    btseeker::web::PopupInterceptorView *拦截互联网浏览器母体;
    QTimer *时钟3;

    // ---- page 3 ----
    btseeker::web::BrowserView *影音互联网浏览器;
    // In place of the browser while the TV service's host is not set.
    QLabel *videoHostNotice;

    // ---- page 4 ----
    btseeker::web::BrowserView *播放互联网浏览器;
    QLabel *在线播放logo标签;
};
