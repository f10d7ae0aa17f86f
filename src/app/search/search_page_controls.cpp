#include "app/search/search_page_controls.h"

#include "app/desktop/product.h"
#include "app/frame/roster_look.h"
#include "app/widgets/flat_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace btseeker::app;

namespace {

const QColor resultAreaColour = rgb(0x2B2B2B);

}  // namespace

SearchPageControls::SearchPageControls(QWidget *page, const btseeker::config::Settings &settings)
{
    const QFont songTi14 = rosterFont(QStringLiteral("宋体"), 14);

    超级列表框1 = new QListWidget(page);
    place(超级列表框1, QStringLiteral("超级列表框1"), {1, 51, 809, 441});
    超级列表框1->setFont(songTi14);
    超级列表框1->setIconSize(QSize(80, 80));
    超级列表框1->setUniformItemSizes(true);
    超级列表框1->setFrameShape(QFrame::NoFrame);
    超级列表框1->setStyleSheet(
        QStringLiteral("QListWidget { background: #2b2b2b; color: #e6e6e6; border: 0; outline: 0; }"
                       "QListWidget::item { padding: 2px 6px; border-bottom: 1px solid #333333; }"
                       "QListWidget::item:hover { background: #353535; }"
                       "QListWidget::item:selected { background: #3d5f8c; color: #ffffff; }")
        + darkScrollBarStyle(resultAreaColour));

    欢迎标签 = makeLabel(page, QStringLiteral("欢迎标签"), {1, 51, 808, 442});
    欢迎标签->setFont(rosterFont(QStringLiteral("隶书"), 56));
    setBackground(欢迎标签, resultAreaColour);

    欢迎LOGO图片框 = makePictureBox(page, QStringLiteral("欢迎LOGO图片框"), {236, 254, 332, 39},
                                    QStringLiteral(":/assets/welcome_logo.bmp"), resultAreaColour);
    透明标签1 = makeTransparentLabel(page, QStringLiteral("透明标签1"), {236, 120, 332, 42},
                                     productNameText(), rgb(0xC0C0C0));
    透明标签1->setFont(rosterFont(QStringLiteral("隶书"), 56));
    透明标签1->hide();

    标题标签 = makeLabel(page, QStringLiteral("标题标签"), {1, 1, 295, 50});
    标题标签->setFont(songTi14);
    标题标签->setWordWrap(true);
    标题标签->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    标题标签->setIndent(8);
    setTextColour(标题标签, rgb(0xD8D8D8));

    搜索框 = new QLineEdit(page);
    place(搜索框, QStringLiteral("搜索框"), {298, 10, 301, 34});
    搜索框->setStyleSheet(
        QStringLiteral("QLineEdit { background: #ffffff; color: #0000ff; border: 1px solid #5b6b7f;"
                       " padding: 0 6px; selection-background-color: #3d7bd9; }"
                       "QLineEdit:focus { border: 1px solid #3d7bd9; }"));
    搜索按钮 = new QPushButton(QStringLiteral("岚星搜索"), page);
    place(搜索按钮, QStringLiteral("搜索按钮"), {602, 11, 80, 32});
    搜索按钮->setFont(rosterFont({}, 14));
    搜索按钮->setCursor(Qt::PointingHandCursor);
    搜索按钮->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2f6fb5; color: #ffffff; border: 1px solid #2a5f9c; }"
        "QPushButton:hover { background: #3a80cc; }"
        "QPushButton:pressed { background: #255a94; }"
        "QPushButton:focus { border: 1px solid #9cc3ee; }"));

    上一页按钮 = makeFlatButton(page, QStringLiteral("上一页按钮"), {711, 11, 87, 32},
                                QStringLiteral("上一页"), songTi14);
    下一页按钮 = makeFlatButton(page, QStringLiteral("下一页按钮"), {888, 11, 87, 32},
                                QStringLiteral("下一页"), songTi14);
    for (FlatButton *button : {上一页按钮, 下一页按钮}) {
        button->setColours(rgb(0xE0E0E0), rgb(0x505050));
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    组合框1 = new QComboBox(page);
    place(组合框1, QStringLiteral("组合框1"), {815, 17, 56, 20});
    组合框1->setStyleSheet(
        QStringLiteral("QComboBox { background: #505050; color: #e0e0e0; border: 1px solid #606060;"
                       " padding: 0 4px; }"
                       "QComboBox QAbstractItemView { background: #3a3a3a; color: #e0e0e0;"
                       " selection-background-color: #3d5f8c; }"));
    组合框1->hide();

    QString site = QStringLiteral("      岚星科技");
    if (!settings.makerHomePage.empty())
        site += QStringLiteral(" · 官方网站：") + QString::fromStdString(settings.makerHomePage);
    信息标签 = makeLabel(page, QStringLiteral("信息标签"), {1, 492, 808, 31},
                         site
                             + QStringLiteral("        本软件只检索公开网页中的磁力链接，"
                                              "不存储、不上传任何文件"));
    信息标签->setFont(rosterFont(QStringLiteral("微软雅黑"), 14, Bold));
    信息标签->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackground(信息标签, rgb(0x303030));
    setTextColour(信息标签, rgb(0x9A9A9A));
    官网透明标签 =
        makeTransparentLabel(page, QStringLiteral("官网透明标签"), {34, 492, 392, 31}, {}, {});
    官网透明标签->setCursor(Qt::PointingHandCursor);
}

void SearchPageControls::setSearchBoxFont()
{
    // 宋体 11 points, blue; the text sits centred, which is where the lowered baseline
    // of the original box puts it.
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSize(11);
    搜索框->setFont(boxFont);
}

void SearchPageControls::focusSearchBox() { 搜索框->setFocus(); }

void SearchPageControls::readGeometry(SearchPageGeometry &current) const
{
    current.list = 超级列表框1->geometry();
    current.welcome = 欢迎标签->geometry();
    current.searchBox = 搜索框->geometry();
    current.searchButton = 搜索按钮->geometry();
    current.logo = 欢迎LOGO图片框->geometry();
    current.infoLabel = 信息标签->geometry();
    current.siteLabel = 官网透明标签->geometry();
}

void SearchPageControls::applyGeometry(const FirstActivationLayout &layout)
{
    超级列表框1->setGeometry(layout.list);
    欢迎标签->setGeometry(layout.welcome);
    搜索框->setGeometry(layout.searchBox);
    搜索按钮->setGeometry(layout.searchButton);
    欢迎LOGO图片框->setGeometry(layout.logo);
    透明标签1->move(layout.transparentLabel);
    信息标签->setGeometry(layout.infoLabel);
    官网透明标签->setGeometry(layout.siteLabel);
}
