#include "app/search/search_page.h"

#include "app/frame/main_window.h"
#include "app/text/gbk_text.h"
#include "app/widgets/flat_button.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace search = btseeker::search;

namespace {

// The row a navigation key moves the list's current row to, counting shown rows only
// (merged groups hide rows); -1 for any other key or when no row is shown.
int shownRowFor(const QListWidget &list, int key)
{
    std::vector<int> shown;
    for (int row = 0; row < list.count(); ++row)
        if (!list.item(row)->isHidden())
            shown.push_back(row);
    if (shown.empty())
        return -1;
    const int current = list.currentRow();
    // Position of the current row among the shown ones; a hidden or missing current
    // row stands before the first shown row after it.
    const auto at = std::lower_bound(shown.begin(), shown.end(), current);
    const int here = int(at - shown.begin());
    const bool onShown = at != shown.end() && *at == current;
    const int last = int(shown.size()) - 1;
    const int rowHeight = std::max(1, list.visualItemRect(list.item(shown.front())).height());
    const int page = std::max(1, list.viewport()->height() / rowHeight - 1);
    int to = here;
    switch (key) {
    case Qt::Key_Up:
        to = here - 1;
        break;
    case Qt::Key_Down:
        to = onShown ? here + 1 : here;
        break;
    case Qt::Key_PageUp:
        to = here - page;
        break;
    case Qt::Key_PageDown:
        to = here + page;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    default:
        return -1;
    }
    if (current < 0)
        to = key == Qt::Key_End ? last : 0;
    return shown[std::clamp(to, 0, last)];
}

}  // namespace

SearchPage::SearchPage(MainWindow &window, search::FetchFunction fetch)
    : QObject(&window),
      m_window(window),
      m_controls(window.searchControls()),
      m_frontEnd(window),
      m_driver({.sourceHosts =
                    window.sourceHostsReady() ? window.sourceHosts() : std::vector<std::string>{},
                .fetch = std::move(fetch),
                .frontEnd = &m_frontEnd,
                .parallelSources = window.settings().parallelSources})
{
    // Status texts and titles are shown as they are, never as markup.
    m_controls.标题标签->setTextFormat(Qt::PlainText);
    connect(&m_frontEnd, &SearchPageFrontEnd::searchFinishedShown, this,
            &SearchPage::searchFinished);
    connect(&m_window, &MainWindow::sourceHostsLoaded, this, &SearchPage::useSourceHosts);
    bindControls();
}

SearchPage::~SearchPage() = default;

void SearchPage::bindControls()
{
    connect(m_controls.搜索按钮, &QPushButton::clicked, this, &SearchPage::startSearch);
    connect(m_controls.搜索框, &QLineEdit::returnPressed, this, &SearchPage::startSearch);
    connect(m_controls.下一页按钮, &QPushButton::clicked, this, &SearchPage::nextPage);
    connect(m_controls.上一页按钮, &QPushButton::clicked, this, &SearchPage::previousPage);
    // `activated` is the user's pick only; the driver's own changes do not emit it.
    connect(m_controls.组合框1, &QComboBox::activated, this, &SearchPage::jumpToPage);
    connect(m_window.resultMenu().actionPlayOnline, &QAction::triggered, this,
            &SearchPage::activateResult);
    QAction *merge = m_window.mainMenu().actionMergeSameTorrents;
    merge->setChecked(m_window.settings().mergeSameTorrents);
    setMergeSameTorrents(merge->isChecked());
    connect(merge, &QAction::toggled, this, &SearchPage::setMergeSameTorrents);
    // A setting changed in the settings dialog takes over from the menu's choice.
    connect(&m_window, &MainWindow::settingsChanged, this,
            [this, merge](const btseeker::config::Settings &before) {
                const btseeker::config::Settings &now = m_window.settings();
                if (now.mergeSameTorrents != before.mergeSameTorrents)
                    merge->setChecked(now.mergeSameTorrents);
                m_driver.setParallelSources(now.parallelSources);
            });

    QListWidget *list = m_controls.超级列表框1;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

void SearchPage::useSourceHosts()
{
    m_driver.setSourceHosts(m_window.sourceHosts());
    if (m_searchWaitingForHosts) {
        m_searchWaitingForHosts = false;
        startSearch();
    }
}

std::string SearchPage::searchBoxText() const
{
    return btseeker::app::toGbk(m_controls.搜索框->text());
}

void SearchPage::startSearch()
{
    // Without the maker's host there is no list of the sites' hosts: nothing to ask.
    if (m_window.settings().makerHost.empty()) {
        m_controls.标题标签->setText(
            QStringLiteral("没有设置主机：请在设置文件的 [hosts] 中设置 maker"));
        return;
    }
    if (!m_window.sourceHostsReady()) {
        m_searchWaitingForHosts = true;
        return;
    }
    m_driver.startSearch(searchBoxText());
}

void SearchPage::nextPage() { m_driver.nextPage(searchBoxText()); }

void SearchPage::previousPage() { m_driver.previousPage(searchBoxText()); }

void SearchPage::jumpToPage(int index) { m_driver.jumpToPage(index, searchBoxText()); }

int SearchPage::selectedResult() const
{
    const QListWidget *list = m_controls.超级列表框1;
    const int row = list->currentRow();
    if (row < 0 || !list->item(row)->isSelected() || list->item(row)->isHidden())
        return -1;
    return row < m_frontEnd.results().listedCount() ? row : -1;
}

std::optional<search::SearchResult> SearchPage::resultAt(int index) const
{
    return m_frontEnd.results().resultAt(index);
}

void SearchPage::setMergeSameTorrents(bool merge) { m_frontEnd.setMergeSameTorrents(merge); }

std::optional<search::SearchResult> SearchPage::selected() const
{
    return resultAt(selectedResult());
}

void SearchPage::activateResult()
{
    const int index = selectedResult();
    if (index < 0)
        return;
    emit resultActivated(index, *resultAt(index));
}

bool SearchPage::eventFilter(QObject *watched, QEvent *event)
{
    // The list still sends events while the window destroys its children, when the
    // window is no longer a MainWindow: look at it only for the two events handled here.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    QListWidget *list = m_controls.超级列表框1;
    if (watched == list->viewport() && type == QEvent::MouseButtonDblClick) {
        // Anywhere in the list, as long as an item is selected.
        activateResult();
        return true;
    }
    if (watched == list && type == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            activateResult();
            return true;
        }
        // The list's own moves land on hidden rows and misjudge pages while rows are
        // hidden; these count shown rows only.
        const Qt::KeyboardModifiers mods = keyEvent->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            const int row = shownRowFor(*list, key);
            if (row >= 0) {
                list->setCurrentRow(row);
                list->scrollToItem(list->item(row));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
