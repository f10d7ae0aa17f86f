#include "app/web/web_page_controls.h"

#include "app/desktop/product.h"
#include "app/frame/roster_look.h"
#include "app/widgets/flat_button.h"
#include "web/browser_view.h"
#include "web/popup_interceptor_view.h"

#include <QLabel>
#include <QTimer>

using namespace btseeker::app;
using btseeker::web::BrowserView;
using btseeker::web::PopupInterceptorView;

namespace {

const QColor windowColour = rgb(0x383838);

// An embedded browser; its engine starts with the first page it shows.
template <typename Browser>
Browser *makeBrowserArea(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *area = new Browser(parent);
    place(area, name, geometry);
    return area;
}

// A plain local text over the whole page, hidden until a page finds its host missing.
QLabel *makeHostNotice(QWidget *page, const QString &name, const QString &setting)
{
    QLabel *notice = makeLabel(page, name, {0, 0, 304, 168},
                               QStringLiteral("没有设置主机：本页不会打开，也不会发出任何请求。\n"
                                              "请在设置文件 btseeker.ini 的 [hosts] 一节中设置 %1。")
                                   .arg(setting));
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setFont(rosterFont(QStringLiteral("宋体"), 12));
    notice->hide();
    return notice;
}

}  // namespace

WebPageControls::WebPageControls(QWidget *window, QWidget *tvPage, QWidget *videoPage,
                                 QWidget *webPlayPage)
{
    const QFont headerFont = rosterFont(QStringLiteral("幼圆"), 14, Bold);
    网络播放标签 = makeLabel(window, QStringLiteral("网络播放标签"), {448, 47, 544, 18},
                             productNameText() + QStringLiteral("网络播放器"));
    网络播放标签->setFont(headerFont);
    关闭按钮1 = makeFlatButton(window, QStringLiteral("关闭按钮1"), {968, 48, 18, 18},
                               QStringLiteral("×"), rosterFont(QStringLiteral("宋体"), 14, Bold));
    关闭按钮1->setToolTip(QStringLiteral("结束播放"));
    关闭按钮1->setColours(rgb(0xC0C0C0), windowColour);
    电视loge标签 = makeLabel(window, QStringLiteral("电视loge标签"), {0, 47, 136, 133},
                             QStringLiteral("岚星网络电视 载入中..."));
    电视loge标签->setFont(rosterFont(QStringLiteral("楷体"), 56, Bold));
    电视loge标签->setWordWrap(true);
    网络影音标签 = makeLabel(window, QStringLiteral("网络影音标签"), {320, 49, 672, 27},
                             QStringLiteral("岚星网络电视"));
    网络影音标签->setFont(rosterFont(QStringLiteral("幼圆"), 16, Bold));
    电视直播标签 = makeLabel(window, QStringLiteral("电视直播标签"), {0, 47, 960, 15},
                             QStringLiteral("   l x t v"));
    电视直播标签->setFont(rosterFont(QStringLiteral("@黑体"), 14, Bold | Italic));
    for (QLabel *header : {网络播放标签, 电视loge标签, 网络影音标签, 电视直播标签}) {
        setBackground(header, windowColour);
        setTextColour(header, rgb(0xC0C0C0));
        header->hide();
    }
    关闭按钮1->hide();

    互联网浏览器1 =
        makeBrowserArea<BrowserView>(tvPage, QStringLiteral("互联网浏览器1"), {-12, 1, 304, 168});
    互联网浏览器1->setFocusPolicy(Qt::TabFocus);
    tvHostNotice = makeHostNotice(tvPage, QStringLiteral("tvHostNotice"), QStringLiteral("maker"));
    拦截互联网浏览器母体 = makeBrowserArea<PopupInterceptorView>(
        tvPage, QStringLiteral("拦截互联网浏览器母体"), {16, 224, 32, 24});
    拦截互联网浏览器母体->hide();
    时钟3 = makeTimer(window, QStringLiteral("时钟3"), 0);

    影音互联网浏览器 = makeBrowserArea<BrowserView>(videoPage, QStringLiteral("影音互联网浏览器"),
                                                    {0, 1, 304, 168});
    影音互联网浏览器->setFocusPolicy(Qt::TabFocus);
    videoHostNotice = makeHostNotice(videoPage, QStringLiteral("videoHostNotice"), QStringLiteral("tv"));

    播放互联网浏览器 = makeBrowserArea<BrowserView>(webPlayPage, QStringLiteral("播放互联网浏览器"),
                                                    {0, 1, 304, 168});
    播放互联网浏览器->hide();
    在线播放logo标签 =
        makeLabel(webPlayPage, QStringLiteral("在线播放logo标签"), {401, 202, 440, 152},
                  QStringLiteral("网络播放器加载中，请稍等..."));
    在线播放logo标签->setFont(rosterFont(QStringLiteral("黑体"), 24));
    在线播放logo标签->setAlignment(Qt::AlignCenter);
    setTextColour(在线播放logo标签, rgb(0xC0C0C0));
}
