#include "app/frame/companion_windows.h"

#include "app/desktop/product.h"
#include "app/frame/roster_look.h"
#include "app/windowing/window_fade.h"
#include "app/windowing/window_stacking.h"
#include "app/widgets/artwork.h"
#include "app/widgets/image_button.h"
#include "app/widgets/slider_bar.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>

using namespace btseeker::app;

namespace {

ImageButton *makeImageButton(QWidget *parent, const QString &name, const QRect &geometry,
                             const char *picture)
{
    const QString base = btseeker::app::assetPath(picture);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    const QString hover = base.left(dot) + QStringLiteral("_hover") + base.mid(dot);
    auto *button = new ImageButton(base, hover, parent);
    place(button, name, geometry);
    return button;
}

SliderBar *makeSliderBar(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *slider = new SliderBar(parent);
    place(slider, name, geometry);
    return slider;
}

}  // namespace

PlayerControlWindow::PlayerControlWindow(QWidget *owner) : QWidget(owner, companionWindowFlags())
{
    setObjectName(QStringLiteral("播放控件窗口"));
    setWindowTitle(QStringLiteral("播放控件窗口"));
    resize(1400, 42);
    setBackground(this, rgb(0x222327));
    btseeker::app::setWindowOpacity(this, 2, 180);

    播放按钮 = makeImageButton(this, QStringLiteral("播放按钮"), {0, 0, 42, 42}, "play.jpg");
    暂停按钮 = makeImageButton(this, QStringLiteral("暂停按钮"), {13, 0, 42, 42}, "pause.jpg");
    暂停按钮->hide();
    停止按钮 = makeImageButton(this, QStringLiteral("停止按钮"), {54, 13, 20, 20}, "stop.jpg");
    下一个按钮 = makeImageButton(this, QStringLiteral("下一个按钮"), {84, 13, 20, 20}, "next.jpg");
    音量按钮 = makeImageButton(this, QStringLiteral("音量按钮"), {113, 13, 20, 20}, "volume.jpg");
    音量滑块条 = makeSliderBar(this, QStringLiteral("音量滑块条"), {136, 14, 100, 20});
    当前播放时间 = makeTransparentLabel(this, QStringLiteral("当前播放时间"), {240, 13, 54, 20},
                                        QStringLiteral("00:00:00"), rgb(0xFFFFFF));
    进度滑块条 = makeSliderBar(this, QStringLiteral("进度滑块条"), {301, 12, 875, 20});
    影片时间 = makeTransparentLabel(this, QStringLiteral("影片时间"), {1186, 12, 54, 20},
                                    QStringLiteral("00:00:00"), rgb(0xFFFFFF));
    全屏还原按钮 = makeImageButton(this, QStringLiteral("全屏还原按钮"), {1257, 9, 24, 20},
                                   "fullscreen_restore.jpg");
    全屏还原按钮->hide();
    全屏按钮 =
        makeImageButton(this, QStringLiteral("全屏按钮"), {1283, 9, 24, 20}, "fullscreen.jpg");
    列表按钮 = makeImageButton(this, QStringLiteral("列表按钮"), {1361, 6, 24, 20}, "list.jpg");

    for (QLabel *time : {当前播放时间, 影片时间})
        time->setAlignment(Qt::AlignCenter);

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(10);
}

PlayListWindow::PlayListWindow(QWidget *owner) : QWidget(owner, companionWindowFlags())
{
    setObjectName(QStringLiteral("播放列表窗口"));
    resize(248, 594);
    setBackground(this, rgb(0x000000));

    文件列表框 = new QTreeWidget(this);
    place(文件列表框, QStringLiteral("文件列表框"), {0, 0, 248, 594});
    文件列表框->setFont(rosterFont({}, 16));
    文件列表框->setRootIsDecorated(false);
    文件列表框->setFrameShape(QFrame::NoFrame);
    文件列表框->setHeaderLabels({QStringLiteral("电影名"), QStringLiteral("电影地址")});
    QHeaderView *header = 文件列表框->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(0);
    文件列表框->setColumnWidth(0, 230);
    文件列表框->setColumnWidth(1, 0);
    文件列表框->setStyleSheet(
        QStringLiteral("QTreeWidget { background: #202020; color: #979797; border: 0; }"
                       "QTreeWidget::item:selected { background: #3a3d44; color: #e8e8e8; }"
                       // The header's own background shows right of the last section.
                       "QHeaderView { background: #2a2a2a; border: 0; }"
                       "QHeaderView::section { background: #2a2a2a; color: #979797; border: 0;"
                       " padding: 3px 6px; }")
        + darkScrollBarStyle(rgb(0x202020)));
}

void PlayListWindow::resizeEvent(QResizeEvent *) { 文件列表框->setGeometry(rect()); }

PlayPauseWindow::PlayPauseWindow(QWidget *owner)
    : QWidget(owner, companionWindowFlags()), m_background(btseeker::app::loadPicture(btseeker::app::assetPath("play_pause_indicator.png")))
{
    setObjectName(QStringLiteral("播放暂停窗口"));
    resize(80, 80);
    btseeker::app::setWindowOpacity(this, 2, 120);
}

void PlayPauseWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);
}

OpenMediaWindow::OpenMediaWindow(QWidget *owner) : QWidget(owner, companionWindowFlags())
{
    setObjectName(QStringLiteral("打开媒体窗口"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(445, 320);
    setBackground(this, rgb(0x000000));

    标签1 = makeLabel(this, QStringLiteral("标签1"), {0, 0, 440, 320});
    标签1->setFont(rosterFont(QStringLiteral("黑体"), 32));
    标签1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    标签1->setStyleSheet(
        QStringLiteral("QLabel { border-image: url(:/assets/open_panel.png); color: #d0d0d0;"
                       " padding-bottom: 16px; }"));

    打开文件按钮 =
        makeImageButton(this, QStringLiteral("打开文件按钮"), {104, 137, 201, 38}, "open_file.jpg");
    打开文件右边下拉按钮 = makeImageButton(this, QStringLiteral("打开文件右边下拉按钮"),
                                           {305, 136, 38, 38}, "open_dropdown.jpg");
    打开文件夹等 = new QWidget(this);
    place(打开文件夹等, QStringLiteral("打开文件夹等"), {104, 176, 239, 111});
    打开文件夹按钮 = makeImageButton(打开文件夹等, QStringLiteral("打开文件夹按钮"),
                                     {0, 0, 239, 37}, "open_folder.jpg");
    打开BT文件按钮 = makeImageButton(打开文件夹等, QStringLiteral("打开BT文件按钮"),
                                     {0, 37, 239, 37}, "open_torrent.jpg");
    打开连接按钮 = makeImageButton(打开文件夹等, QStringLiteral("打开连接按钮"), {0, 74, 239, 37},
                                   "open_link.jpg");
    打开文件夹等->hide();
    for (ImageButton *button :
         {打开文件按钮, 打开文件右边下拉按钮, 打开文件夹按钮, 打开BT文件按钮, 打开连接按钮})
        button->setCursor(Qt::PointingHandCursor);
}

OpenAddressWindow::OpenAddressWindow(QWidget *owner) : QWidget(owner, companionWindowFlags())
{
    setObjectName(QStringLiteral("打开地址窗口"));
    resize(400, 185);
    setBackground(this, rgb(0xFFFFFF));

    透明标签1 = makeTransparentLabel(this, QStringLiteral("透明标签1"), {26, 22, 265, 30},
                                     QStringLiteral("输入网络上您要播放的媒体文件的URL或路径"),
                                     rgb(0x000000));
    编辑框1 = new QLineEdit(this);
    place(编辑框1, QStringLiteral("编辑框1"), {26, 60, 338, 22});
    编辑框1->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #9aa5b1; background: #ffffff; color: #000000;"
                       " padding: 0 3px; } QLineEdit:focus { border-color: #2d7dd2; }"));
    透明标签2 = makeTransparentLabel(this, QStringLiteral("透明标签2"), {26, 81, 278, 30},
                                     QStringLiteral("协议支持：http,rtsp,ftp,ed2k,mms,lihd,magnet"),
                                     rgb(0x808080));
    透明标签3 =
        makeTransparentLabel(this, QStringLiteral("透明标签3"), {26, 102, 265, 30},
                             QStringLiteral("例如：http://example.com/movie.mp4"), rgb(0x808080));
    关闭按钮 =
        makeImageButton(this, QStringLiteral("关闭按钮"), {382, 6, 11, 11}, "address_close.jpg");
    图片框1 = makePictureBox(this, QStringLiteral("图片框1"), {0, 135, 400, 50},
                             btseeker::app::assetPath("address_footer.jpg"), rgb(0xF0F0F0));
    确定按钮 = makeImageButton(图片框1, QStringLiteral("确定按钮"), {223, 13, 80, 24}, "ok.gif");
    取消按钮 =
        makeImageButton(图片框1, QStringLiteral("取消按钮"), {310, 13, 80, 24}, "cancel.gif");
    for (ImageButton *button : {关闭按钮, 确定按钮, 取消按钮})
        button->setCursor(Qt::PointingHandCursor);

    connect(确定按钮, &QAbstractButton::clicked, this, [this] {
        const QString text = 编辑框1->text();
        hide();
        emit addressConfirmed(text);
    });
    // Enter in the box confirms, as a click on 确定按钮 does.
    connect(编辑框1, &QLineEdit::returnPressed, 确定按钮, &QAbstractButton::click);
    connect(取消按钮, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(关闭按钮, &QAbstractButton::clicked, this, &QWidget::hide);
}

AboutWindow::AboutWindow(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("关于窗口"));
    setWindowTitle(QStringLiteral("关于")
                   + QString::fromUtf8(productName.data(), productName.size()));
    setFixedSize(408, 282);

    const QString maker = QStringLiteral("岚星科技");
    图片框3 =
        makePictureBox(this, QStringLiteral("图片框3"), {16, 16, 176, 104}, {}, rgb(0x000000));
    图片框1 = makePictureBox(this, QStringLiteral("图片框1"), {8, 8, 176, 104}, btseeker::app::assetPath("about.jpg"),
                             rgb(0x000000), PictureFit::Scaled);
    透明标签30 = makeTransparentLabel(this, QStringLiteral("透明标签30"), {8, 8, 176, 104}, {}, {});

    透明标签14 = makeTransparentLabel(this, QStringLiteral("透明标签14"), {192, 32, 208, 48}, {},
                                      rgb(0x0000FF));
    透明标签14->setFont(rosterFont({}, 21, Bold));
    透明标签14->setText(QString::fromUtf8(productName.data(), productName.size())
                        + QStringLiteral("\nv")
                        + QString::fromUtf8(productVersion.data(), productVersion.size()));

    透明标签20 = makeTransparentLabel(
        this, QStringLiteral("透明标签20"), {192, 104, 208, 128},
        QStringLiteral("本软件只检索互联网上公开网页中的磁力链接信息，自身不存储、不上传、"
                       "不传播任何文件。搜索结果来自第三方网站，其内容与本软件无关。"
                       "请遵守当地法律法规，只下载和观看您有权使用的内容。"
                       "使用本软件即表示您同意以上条款。"),
        rgb(0x808080));
    透明标签20->setFont(rosterFont(QStringLiteral("宋体"), 12));
    透明标签20->setWordWrap(true);
    透明标签20->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    struct Credit {
        QLabel **label;
        const char *name;
        int top;
        int width;
        QString text;
    };
    const Credit credits[] = {
        {&透明标签16, "透明标签16", 128, 152, QStringLiteral("出品：") + maker},
        {&透明标签17, "透明标签17", 142, 152, QStringLiteral("程序：岚星科技开发组")},
        {&透明标签25, "透明标签25", 156, 152, QStringLiteral("美术：岚星科技设计组")},
        {&透明标签18, "透明标签18", 172, 152, QStringLiteral("支持：岚星科技客服中心")},
        {&透明标签19, "透明标签19", 188, 168, QStringLiteral("联系：请访问岚星科技官网")},
    };
    for (const Credit &c : credits)
        *c.label = makeTransparentLabel(this, QString::fromUtf8(c.name), {8, c.top, c.width, 16},
                                        c.text, rgb(0x008080));
    setTextColour(透明标签19, rgb(0x0000FF));
    透明标签19->setCursor(Qt::PointingHandCursor);

    透明标签22 = makeTransparentLabel(this, QStringLiteral("透明标签22"), {8, 208, 120, 16},
                                      QStringLiteral("单击这里下载最新版本"), rgb(0x0000FF));
    透明标签22->setFont(rosterFont(QStringLiteral("宋体"), 12, Underline));
    透明标签22->setCursor(Qt::PointingHandCursor);

    版权透明标签 = makeTransparentLabel(this, QStringLiteral("版权透明标签"), {-8, 229, 408, 24},
                                        QStringLiteral("版权所有 (C) %1 %2 保留所有权利")
                                            .arg(QDate::currentDate().year())
                                            .arg(maker),
                                        rgb(0xFF0000));
    版权透明标签->setAlignment(Qt::AlignCenter);
}

CompanionWindows::CompanionWindows(QWidget *window)
    : 播放控件窗口(new PlayerControlWindow(window)),
      播放列表窗口(new PlayListWindow(window)),
      播放暂停窗口(new PlayPauseWindow(window)),
      打开媒体窗口(new OpenMediaWindow(window)),
      m_window(window),
      m_stacking(new StackingOrder(window))
{
    // The open-media panel lies under everything else of the player.
    for (QWidget *companion : {static_cast<QWidget *>(打开媒体窗口),
                               static_cast<QWidget *>(播放暂停窗口),
                               static_cast<QWidget *>(播放列表窗口),
                               static_cast<QWidget *>(播放控件窗口)})
    {
        companion->hide();  // children of a window are shown with it unless hidden
        m_stacking->add(companion);
    }
}

OpenAddressWindow *CompanionWindows::openAddressWindow()
{
    if (!m_openAddressWindow) {
        m_openAddressWindow = new OpenAddressWindow(m_window);
        m_openAddressWindow->hide();
        m_stacking->add(m_openAddressWindow);
    }
    return m_openAddressWindow;
}
