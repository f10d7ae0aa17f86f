// The frame's controls as created: names, places, captions, fonts and colours.

#include "app/frame/frame_controls.h"

#include "app/desktop/product.h"
#include "app/frame/roster_look.h"
#include "app/widgets/artwork.h"
#include "app/widgets/flat_button.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace btseeker::app;

namespace {

const QColor windowColour = rgb(0x383838);
const QColor selectedText = rgb(0xECECEC);
const QColor selectedFace = rgb(0x808080);
const QColor normalText = rgb(0xC0C0C0);
const QColor normalFace = rgb(0x606060);

QWidget *makePage(QTabWidget *tabs, const QString &text, const QColor &background, const char *name)
{
    auto *page = new QWidget;
    setBackground(page, background);
    tabs->addTab(page, text);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

}  // namespace

FrameControls::FrameControls(QWidget *window)
{
    const QFont pageFont = rosterFont(QStringLiteral("黑体"), 16);
    const QFont symbolFont = rosterFont(QStringLiteral("宋体"), 12, Bold);
    const QFont closeFont = rosterFont(QStringLiteral("宋体"), 14, Bold);

    logo图片框 =
        makePictureBox(window, QStringLiteral("logo图片框"), {8, 8, 32, 32},
                       btseeker::app::assetPath("logo.png"), windowColour, PictureFit::Scaled);
    软件名图片框 = makePictureBox(window, QStringLiteral("软件名图片框"), {43, 8, 125, 32},
                                  btseeker::app::assetPath("product_name.png"), windowColour);
    软件名图片框->setAlignment(Qt::AlignCenter);
    软件名标签 =
        makeLabel(window, QStringLiteral("软件名标签"), {43, 8, 125, 32}, productNameText());
    软件名标签->setFont(rosterFont(QStringLiteral("方正姚体"), 19, Bold));
    软件名标签->hide();

    搜索标签按钮 = makeFlatButton(window, QStringLiteral("搜索标签按钮"), {176, 13, 112, 33},
                                  QStringLiteral("全能搜"), pageFont);
    播放标签按钮 = makeFlatButton(window, QStringLiteral("播放标签按钮"), {289, 13, 112, 33},
                                  QStringLiteral("播放器"), pageFont);
    直播标签按钮 = makeFlatButton(window, QStringLiteral("直播标签按钮"), {402, 13, 112, 33},
                                  QStringLiteral("电视直播"), pageFont);
    影音标签按钮 = makeFlatButton(window, QStringLiteral("影音标签按钮"), {515, 13, 112, 33},
                                  QStringLiteral("网络影音"), pageFont);

    最小化按钮 = makeFlatButton(window, QStringLiteral("最小化按钮"), {924, 0, 20, 16},
                                QStringLiteral("＿"), symbolFont);
    最小化按钮->setToolTip(QStringLiteral("最小化"));
    最大化按钮 = makeFlatButton(window, QStringLiteral("最大化按钮"), {952, 0, 20, 20},
                                QStringLiteral("□"), symbolFont);
    最大化按钮->setToolTip(QStringLiteral("最大化"));
    关闭按钮 = makeFlatButton(window, QStringLiteral("关闭按钮"), {980, 0, 20, 20},
                              QStringLiteral("×"), closeFont);
    关闭按钮->setToolTip(QStringLiteral("关闭"));
    for (FlatButton *button : {最小化按钮, 最大化按钮, 关闭按钮})
        button->setColours(rgb(0xC0C0C0), windowColour);

    高级选择夹1 = new QTabWidget(window);
    place(高级选择夹1, QStringLiteral("高级选择夹1"), {-1, 46, 1000, 596});
    高级选择夹1->setFont(rosterFont(QStringLiteral("幼圆"), 16));
    高级选择夹1->setDocumentMode(true);
    高级选择夹1->tabBar()->hide();
    高级选择夹1->setStyleSheet(QStringLiteral("QTabWidget::pane { border: 0; }"));
    searchPageWidget = makePage(高级选择夹1, productNameText(), windowColour, "searchPage");
    playerPageWidget =
        makePage(高级选择夹1, QStringLiteral("在线播放"), rgb(0x000000), "playerPage");
    tvPageWidget = makePage(高级选择夹1, QStringLiteral("电视直播"), rgb(0x000000), "tvPage");
    videoPageWidget = makePage(高级选择夹1, QStringLiteral("网络影音"), rgb(0x000000), "videoPage");
    webPlayPageWidget =
        makePage(高级选择夹1, QStringLiteral("在线播放"), rgb(0x000000), "webPlayPage");

    时钟1 = makeTimer(window, QStringLiteral("时钟1"), 0);
    时钟2 = makeTimer(window, QStringLiteral("时钟2"), 0);
}

void FrameControls::selectPageButton(FlatButton *selected) const
{
    for (FlatButton *button : {搜索标签按钮, 播放标签按钮, 直播标签按钮, 影音标签按钮}) {
        if (button == selected)
            button->setColours(selectedText, selectedFace);
        else
            button->setColours(normalText, normalFace);
    }
}
