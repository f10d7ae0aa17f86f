// The controls of 主窗口 as created: names, places, captions, fonts and colours.

#include "app/main_window.h"

#include "app/flat_button.h"
#include "app/product.h"
#include "app/roster_look.h"
#include "web/browser_view.h"
#include "web/popup_interceptor_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace btseeker::app;
using btseeker::web::BrowserView;
using btseeker::web::PopupInterceptorView;

namespace {

const QColor windowColour = rgb(0x383838);
const QColor resultAreaColour = rgb(0x2B2B2B);

QString asset(const char *name) { return QStringLiteral(":/assets/") + QLatin1String(name); }

QTimer *makeTimer(QObject *parent, const QString &name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

// An embedded browser; its engine starts with the first page it shows.
template <typename Browser>
Browser *makeBrowserArea(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *area = new Browser(parent);
    place(area, name, geometry);
    return area;
}

QWidget *makePage(QTabWidget *tabs, const QString &text, const QColor &background)
{
    auto *page = new QWidget;
    setBackground(page, background);
    tabs->addTab(page, text);
    return page;
}

}  // namespace

void MainWindow::buildTitleBand()
{
    const QFont pageFont = rosterFont(QStringLiteral("黑体"), 16);
    const QFont symbolFont = rosterFont(QStringLiteral("宋体"), 12, Bold);
    const QFont closeFont = rosterFont(QStringLiteral("宋体"), 14, Bold);

    logo图片框 = makePictureBox(this, QStringLiteral("logo图片框"), {8, 8, 32, 32},
                                asset("logo.png"), windowColour, PictureFit::Scaled);
    软件名图片框 = makePictureBox(this, QStringLiteral("软件名图片框"), {43, 8, 125, 32},
                                  asset("product_name.png"), windowColour);
    软件名图片框->setAlignment(Qt::AlignCenter);
    软件名标签 = makeLabel(this, QStringLiteral("软件名标签"), {43, 8, 125, 32},
                           QString::fromUtf8(productName.data(), productName.size()));
    软件名标签->setFont(rosterFont(QStringLiteral("方正姚体"), 19, Bold));
    软件名标签->hide();

    搜索标签按钮 = makeFlatButton(this, QStringLiteral("搜索标签按钮"), {176, 13, 112, 33},
                                  QStringLiteral("全能搜"), pageFont);
    播放标签按钮 = makeFlatButton(this, QStringLiteral("播放标签按钮"), {289, 13, 112, 33},
                                  QStringLiteral("播放器"), pageFont);
    直播标签按钮 = makeFlatButton(this, QStringLiteral("直播标签按钮"), {402, 13, 112, 33},
                                  QStringLiteral("电视直播"), pageFont);
    影音标签按钮 = makeFlatButton(this, QStringLiteral("影音标签按钮"), {515, 13, 112, 33},
                                  QStringLiteral("网络影音"), pageFont);

    最小化按钮 = makeFlatButton(this, QStringLiteral("最小化按钮"), {924, 0, 20, 16},
                                QStringLiteral("＿"), symbolFont);
    最小化按钮->setToolTip(QStringLiteral("最小化"));
    最大化按钮 = makeFlatButton(this, QStringLiteral("最大化按钮"), {952, 0, 20, 20},
                                QStringLiteral("□"), symbolFont);
    最大化按钮->setToolTip(QStringLiteral("最大化"));
    关闭按钮 = makeFlatButton(this, QStringLiteral("关闭按钮"), {980, 0, 20, 20},
                              QStringLiteral("×"), closeFont);
    关闭按钮->setToolTip(QStringLiteral("关闭"));
    for (FlatButton *button : {最小化按钮, 最大化按钮, 关闭按钮})
        button->setColours(rgb(0xC0C0C0), windowColour);
}

// The page headers lie over 高级选择夹1, so they are made after it.
void MainWindow::buildWebPages()
{
    const QFont headerFont = rosterFont(QStringLiteral("幼圆"), 14, Bold);
    网络播放标签 = makeLabel(this, QStringLiteral("网络播放标签"), {448, 47, 544, 18},
                             QStringLiteral("岚星全能搜网络播放器"));
    网络播放标签->setFont(headerFont);
    关闭按钮1 = makeFlatButton(this, QStringLiteral("关闭按钮1"), {968, 48, 18, 18},
                               QStringLiteral("×"), rosterFont(QStringLiteral("宋体"), 14, Bold));
    关闭按钮1->setToolTip(QStringLiteral("结束播放"));
    关闭按钮1->setColours(rgb(0xC0C0C0), windowColour);
    电视loge标签 = makeLabel(this, QStringLiteral("电视loge标签"), {0, 47, 136, 133},
                             QStringLiteral("岚星网络电视 载入中..."));
    电视loge标签->setFont(rosterFont(QStringLiteral("楷体"), 56, Bold));
    电视loge标签->setWordWrap(true);
    网络影音标签 = makeLabel(this, QStringLiteral("网络影音标签"), {320, 49, 672, 27},
                             QStringLiteral("岚星网络电视"));
    网络影音标签->setFont(rosterFont(QStringLiteral("幼圆"), 16, Bold));
    电视直播标签 = makeLabel(this, QStringLiteral("电视直播标签"), {0, 47, 960, 15},
                             QStringLiteral("   l x t v"));
    电视直播标签->setFont(rosterFont(QStringLiteral("@黑体"), 14, Bold | Italic));
    for (QLabel *header : {网络播放标签, 电视loge标签, 网络影音标签, 电视直播标签}) {
        setBackground(header, windowColour);
        setTextColour(header, rgb(0xC0C0C0));
        header->hide();
    }
    关闭按钮1->hide();

    互联网浏览器1 = makeBrowserArea<BrowserView>(tvPageWidget, QStringLiteral("互联网浏览器1"),
                                                 {-12, 1, 304, 168});
    互联网浏览器1->setFocusPolicy(Qt::TabFocus);
    拦截互联网浏览器母体 = makeBrowserArea<PopupInterceptorView>(
        tvPageWidget, QStringLiteral("拦截互联网浏览器母体"), {16, 224, 32, 24});
    拦截互联网浏览器母体->hide();
    时钟3 = makeTimer(this, QStringLiteral("时钟3"), 0);

    影音互联网浏览器 = makeBrowserArea<BrowserView>(
        videoPageWidget, QStringLiteral("影音互联网浏览器"), {0, 1, 304, 168});
    影音互联网浏览器->setFocusPolicy(Qt::TabFocus);

    播放互联网浏览器 = makeBrowserArea<BrowserView>(
        webPlayPageWidget, QStringLiteral("播放互联网浏览器"), {0, 1, 304, 168});
    播放互联网浏览器->hide();
    在线播放logo标签 = makeLabel(webPlayPageWidget, QStringLiteral("在线播放logo标签"),
                                 {401, 202, 440, 152}, QStringLiteral("网络播放器加载中，请稍等..."));
    在线播放logo标签->setFont(rosterFont(QStringLiteral("黑体"), 24));
    在线播放logo标签->setAlignment(Qt::AlignCenter);
    setTextColour(在线播放logo标签, rgb(0xC0C0C0));
}

void MainWindow::buildSearchPage(QWidget *page)
{
    m_searchControls.emplace(page, m_settings);
    时钟1 = makeTimer(this, QStringLiteral("时钟1"), 0);
    时钟2 = makeTimer(this, QStringLiteral("时钟2"), 0);
}

void MainWindow::buildPlayerPage(QWidget *page)
{
    播放标签 = makeLabel(page, QStringLiteral("播放标签"), {0, 1, 1000, 594},
                         QStringLiteral("视频拼命加载中，请稍候..."));
    播放标签->setFont(rosterFont(QStringLiteral("宋体"), 21, Bold));
    播放标签->setAlignment(Qt::AlignCenter);
    setBackground(播放标签, rgb(0x000000));
    setTextColour(播放标签, rgb(0x808080));
    播放遮挡标签 = makeTransparentLabel(page, QStringLiteral("播放遮挡标签"), {0, 1, 1000, 594},
                                        {}, rgb(0xD8D800));
    播放遮挡标签->setFont(rosterFont(QStringLiteral("黑体"), 48, Bold));
    播放遮挡标签->setAlignment(Qt::AlignCenter);
    隐藏鼠标时钟 = makeTimer(this, QStringLiteral("隐藏鼠标时钟"), 0);
}

void MainWindow::buildRoster()
{
    setObjectName(QStringLiteral("主窗口"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1010, 642);
    setBackground(this, windowColour);
    setTextColour(this, rgb(0xD0D0D0));

    buildTitleBand();

    高级选择夹1 = new QTabWidget(this);
    place(高级选择夹1, QStringLiteral("高级选择夹1"), {-1, 46, 1000, 596});
    高级选择夹1->setFont(rosterFont(QStringLiteral("幼圆"), 16));
    高级选择夹1->setDocumentMode(true);
    高级选择夹1->tabBar()->hide();
    高级选择夹1->setStyleSheet(QStringLiteral("QTabWidget::pane { border: 0; }"));
    searchPageWidget = makePage(高级选择夹1, QStringLiteral("岚星全能搜"), windowColour);
    playerPageWidget = makePage(高级选择夹1, QStringLiteral("在线播放"), rgb(0x000000));
    tvPageWidget = makePage(高级选择夹1, QStringLiteral("电视直播"), rgb(0x000000));
    videoPageWidget = makePage(高级选择夹1, QStringLiteral("网络影音"), rgb(0x000000));
    webPlayPageWidget = makePage(高级选择夹1, QStringLiteral("在线播放"), rgb(0x000000));
    searchPageWidget->setObjectName(QStringLiteral("searchPage"));
    playerPageWidget->setObjectName(QStringLiteral("playerPage"));
    tvPageWidget->setObjectName(QStringLiteral("tvPage"));
    videoPageWidget->setObjectName(QStringLiteral("videoPage"));
    webPlayPageWidget->setObjectName(QStringLiteral("webPlayPage"));

    buildSearchPage(searchPageWidget);
    buildPlayerPage(playerPageWidget);
    buildWebPages();
    高级选择夹1->setCurrentIndex(SearchPage);
}
