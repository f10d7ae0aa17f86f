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

namespace search = btseeker::search;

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
    if (row < 0 || !list->item(row)->isSelected())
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
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            activateResult();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
