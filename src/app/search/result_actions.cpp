#include "app/search/result_actions.h"

#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/search/search_page.h"
#include "app/text/gbk_text.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>

using btseeker::app::fromGbk;
using btseeker::app::fromGbkLines;

ResultActions::ResultActions(MainWindow &window, SearchPage &page)
    : QObject(&window), m_window(window), m_page(page)
{
    QListWidget *list = m_window.searchControls().超级列表框1;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint &pos) { popUpMenuFor(list->viewport()->mapToGlobal(pos)); });
    connect(m_window.resultMenu().actionShowDetails, &QAction::triggered, this,
            &ResultActions::showResultDetails);
    connect(m_window.resultMenu().actionCopyLink, &QAction::triggered, this,
            &ResultActions::copyResultLink);
}

void ResultActions::popUpMenuFor(const QPoint &screenPos)
{
    if (m_page.selectedResult() >= 0)
        m_window.resultMenu().menu->popup(screenPos);
    else
        m_window.popUpMainMenu(screenPos);
}

void ResultActions::showResultDetails()
{
    const int index = m_page.selectedResult();
    if (index < 0)
        return;
    MessageBoxes::ask({nullptr, QMessageBox::NoIcon, QStringLiteral("文件详情"),
                       fromGbkLines(m_page.detailsShown(index)), QMessageBox::Ok});
}

void ResultActions::copyResultLink()
{
    const auto result = m_page.selected();
    if (!result)
        return;
    const QString link = fromGbk(result->link);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(link);
    // Reading it back tells whether this process really holds the clipboard now.
    if (clipboard->text() == link) {
        MessageBoxes::information(&m_window, QStringLiteral("已复制"),
                                  QStringLiteral("复制下载地址成功，请粘贴到迅雷下载。"));
    } else {
        MessageBoxes::information(
            &m_window, QStringLiteral("复制失败"),
            QStringLiteral("复制下载地址失败：请手动复制下载链接并粘贴到迅雷下载。"));
    }
}
