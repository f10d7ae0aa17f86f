#include "app/search_page_front_end.h"

#include "app/flat_button.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/search_page_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>

using btseeker::app::fromGbk;
namespace search = btseeker::search;

SearchPageFrontEnd::SearchPageFrontEnd(MainWindow &window) : m_window(window)
{
}

void SearchPageFrontEnd::statusChanged(const std::string &caption, const std::string &titleLabel)
{
    QMetaObject::invokeMethod(
        this,
        [this, caption = fromGbk(caption), label = fromGbk(titleLabel)] {
            m_window.setWindowTitle(caption);
            m_window.标题标签->setText(label);
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::resultsCleared()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_shown.clear();
            m_window.超级列表框1->clear();
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::resultAdded(const search::SearchResult &result, int index)
{
    (void)index;  // results arrive in order; the item is appended like the store's entry
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            // A list item's text is never interpreted as markup.
            auto *item = new QListWidgetItem(MainWindow::resultIcon(result.iconKind),
                                             fromGbk(result.title));
            m_shown.push_back(result);
            m_window.超级列表框1->addItem(item);
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::layoutChanged(const search::SearchLayout &layout)
{
    QMetaObject::invokeMethod(
        this, [this, layout] { applyLayout(layout); }, Qt::QueuedConnection);
}

void SearchPageFrontEnd::showMessage(const search::SearchMessage &message)
{
    const QMessageBox::Icon icon = message.icon == search::MessageIcon::Error
        ? QMessageBox::Critical
        : QMessageBox::Information;
    QMetaObject::invokeMethod(
        this,
        [this, icon, caption = fromGbk(message.caption), text = fromGbk(message.text)] {
            MessageBoxes::ask({&m_window, icon, caption, text, QMessageBox::Ok});
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::welcomeVisibleChanged(bool visible)
{
    QMetaObject::invokeMethod(
        this,
        [this, visible] {
            m_window.欢迎标签->setVisible(visible);
            m_window.欢迎LOGO图片框->setVisible(visible);
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::searchFinished(const search::SearchState &state)
{
    (void)state;
    QMetaObject::invokeMethod(
        this, [this] { emit searchFinishedShown(); }, Qt::QueuedConnection);
}

void SearchPageFrontEnd::applyLayout(const search::SearchLayout &layout)
{
    QLineEdit *box = m_window.搜索框;
    box->setGeometry(layout.searchBoxLeft, layout.searchBoxTop, layout.searchBoxWidth,
                     box->height());
    m_window.搜索按钮->move(layout.searchButtonLeft, layout.searchButtonTop);

    m_window.上一页按钮->setVisible(layout.previousVisible);
    m_window.下一页按钮->setText(fromGbk(layout.nextCaption));
    m_window.下一页按钮->setVisible(layout.nextVisible);

    applySelectorItems(layout.selectorItems);
    // Programmatic changes never count as a pick: only `activated` is bound.
    const QSignalBlocker blocker(m_window.组合框1);
    m_window.组合框1->setCurrentIndex(layout.selectorIndex);
    m_window.组合框1->setVisible(layout.selectorVisible);
}

void SearchPageFrontEnd::applySelectorItems(const std::vector<std::string> &items)
{
    if (items == m_selectorItems)
        return;
    QComboBox *selector = m_window.组合框1;
    const QSignalBlocker blocker(selector);
    // Paging past the last page only appends; anything else rebuilds the list.
    const bool extends = items.size() > m_selectorItems.size() &&
        std::equal(m_selectorItems.begin(), m_selectorItems.end(), items.begin());
    size_t first = m_selectorItems.size();
    if (!extends) {
        selector->clear();
        first = 0;
    }
    QStringList added;
    added.reserve(int(items.size() - first));
    for (size_t i = first; i < items.size(); ++i)
        added.append(fromGbk(items[i]));
    selector->addItems(added);
    m_selectorItems = items;
}
