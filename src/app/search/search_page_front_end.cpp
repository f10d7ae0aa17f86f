#include "app/search/search_page_front_end.h"

#include "app/widgets/flat_button.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/search/same_torrent_mark.h"
#include "app/text/gbk_text.h"
#include "app/windowing/window_layout.h"
#include "search/source_tip.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>
#include <utility>

using btseeker::app::fromGbk;
using btseeker::app::displayLine;
namespace search = btseeker::search;

SearchPageFrontEnd::SearchPageFrontEnd(MainWindow &window)
    : m_window(window), m_controls(window.searchControls())
{
    QListWidget *list = m_controls.超级列表框1;
    m_mark = new SameTorrentMark(kSourceCountRole, list);
    list->setItemDelegate(m_mark);
}

void SearchPageFrontEnd::statusChanged(const std::string &caption, const std::string &titleLabel)
{
    QMetaObject::invokeMethod(
        this,
        [this, caption = fromGbk(caption), label = fromGbk(titleLabel)] {
            m_window.setWindowTitle(caption);
            m_controls.标题标签->setText(label);
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::resultsCleared()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_store.clearResults();
            m_groups.clear();
            m_controls.超级列表框1->clear();
            m_controls.标题标签->setToolTip({});
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::resultAdded(const search::SearchResult &result, int index)
{
    (void)index;  // results arrive in order; the item is appended like the store's entry
    QMetaObject::invokeMethod(
        this, [this, result] { addResult(result); }, Qt::QueuedConnection);
}

void SearchPageFrontEnd::addResult(const search::SearchResult &result)
{
    QListWidget *list = m_controls.超级列表框1;
    // A list item's text is never interpreted as markup.
    auto *item =
        new QListWidgetItem(MainWindow::resultIcon(result.iconKind), displayLine(result.title));
    const int row = m_store.addResult(result) - 1;
    const int first = m_groups.add(result);
    list->addItem(item);
    if (first == row)
        return;
    item->setHidden(m_merge);
    const int sources = int(m_groups.sourcesOf(first).size());
    list->item(first)->setData(kSourceCountRole, sources > 1 ? QVariant(sources) : QVariant());
}

std::string SearchPageFrontEnd::shownDetails(int index) const
{
    const auto result = m_store.resultAt(index);
    if (!result)
        return {};
    if (!m_merge || m_groups.firstOf(index) != index)
        return result->details;
    return result->details + search::alsoListedLine(m_groups.sourcesOf(index), result->source);
}

void SearchPageFrontEnd::setMergeSameTorrents(bool merge)
{
    m_merge = merge;
    QListWidget *list = m_controls.超级列表框1;
    m_mark->setShown(merge);
    list->viewport()->update();
    for (int row = 0; row < list->count() && row < m_groups.rowCount(); ++row)
        list->item(row)->setHidden(merge && m_groups.firstOf(row) != row);
    // A selected row that is now hidden hands its selection to its group's first row.
    const int current = list->currentRow();
    if (current >= 0 && list->item(current)->isHidden())
        list->setCurrentRow(m_groups.firstOf(current));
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
            m_boxOpen = true;
            MessageBoxes::ask({&m_window, icon, caption, text, QMessageBox::Ok});
            m_boxOpen = false;
            if (m_welcomeAfterBox)
                showWelcome(*std::exchange(m_welcomeAfterBox, std::nullopt));
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::welcomeVisibleChanged(bool visible)
{
    QMetaObject::invokeMethod(
        this,
        [this, visible] {
            // The box runs the loop that brings this: the page changes once it is closed,
            // as after a box that held the driver.
            if (m_boxOpen)
                m_welcomeAfterBox = visible;
            else
                showWelcome(visible);
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::showWelcome(bool visible)
{
    m_controls.欢迎标签->setVisible(visible);
    m_controls.欢迎LOGO图片框->setVisible(visible);
}

void SearchPageFrontEnd::searchFinished(const search::SearchState &state)
{
    QStringList lines;
    for (const search::SourceReport &source : state.sources)
        lines.append(fromGbk(search::sourceTipLine(source)));
    // Hosts and reasons come from outside: escaped, so the tip shows them as plain text.
    const QString tip = QStringLiteral("<p style=\"white-space:pre\">")
                        + lines.join(QLatin1Char('\n'))
                              .toHtmlEscaped()
                              .replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                        + QStringLiteral("</p>");
    QMetaObject::invokeMethod(
        this,
        [this, tip] {
            m_controls.标题标签->setToolTip(tip);
            emit searchFinishedShown();
        },
        Qt::QueuedConnection);
}

void SearchPageFrontEnd::applyLayout(const search::SearchLayout &layout)
{
    QLineEdit *box = m_controls.搜索框;
    if (const auto place = btseeker::app::searchBoxForOutcome(layout.outcome, box->height())) {
        box->setGeometry(*place);
        m_controls.搜索按钮->move(btseeker::app::searchButtonAgainst(*place));
    }

    m_controls.上一页按钮->setVisible(layout.previousVisible);
    m_controls.下一页按钮->setText(fromGbk(layout.nextCaption));
    m_controls.下一页按钮->setVisible(layout.nextVisible);

    applySelectorItems(layout.selectorItems);
    // Programmatic changes never count as a pick: only `activated` is bound.
    const QSignalBlocker blocker(m_controls.组合框1);
    m_controls.组合框1->setCurrentIndex(layout.selectorIndex);
    m_controls.组合框1->setVisible(layout.selectorVisible);
}

void SearchPageFrontEnd::applySelectorItems(const std::vector<std::string> &items)
{
    if (items == m_selectorItems)
        return;
    QComboBox *selector = m_controls.组合框1;
    const QSignalBlocker blocker(selector);
    // Paging past the last page only appends; anything else rebuilds the list.
    const bool extends =
        items.size() > m_selectorItems.size()
        && std::equal(m_selectorItems.begin(), m_selectorItems.end(), items.begin());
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
