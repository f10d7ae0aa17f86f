#include "app/search/search_history.h"

#include "app/frame/main_menu_controls.h"
#include "app/frame/main_window.h"
#include "app/search/search_page_controls.h"
#include "app/text/gbk_text.h"

#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>

SearchHistory::SearchHistory(MainWindow &window, btseeker::history::Keeper &keeper)
    : QObject(&window), m_window(window), m_keeper(keeper),
      m_enabled(window.settings().searchHistory)
{
    QLineEdit *box = m_window.searchControls().搜索框;
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setObjectName(QStringLiteral("searchHistoryCompleter"));
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setMaxVisibleItems(10);
    if (m_enabled)
        box->setCompleter(m_completer);
    refresh();
    connect(&m_window, &MainWindow::settingsChanged, this, [this, box] {
        m_enabled = m_window.settings().searchHistory;
        box->setCompleter(m_enabled ? m_completer : nullptr);
    });

    connect(m_window.searchControls().搜索按钮, &QPushButton::clicked, this,
            &SearchHistory::noteSearch);
    connect(box, &QLineEdit::returnPressed, this, &SearchHistory::noteSearch);

    m_actionClear = new QAction(QStringLiteral("清除搜索记录"), this);
    m_actionClear->setObjectName(QStringLiteral("actionClearSearchHistory"));
    const MainMenuControls &menu = m_window.mainMenu();
    menu.menu->insertAction(menu.actionCheckUpdate, m_actionClear);
    connect(m_actionClear, &QAction::triggered, this, &SearchHistory::clear);
}

void SearchHistory::noteSearch()
{
    if (!m_enabled)
        return;
    const QString keyword = m_window.searchControls().搜索框->text().trimmed();
    if (keyword.isEmpty())
        return;
    m_keeper.addKeyword(btseeker::app::toGbk(keyword));
    refresh();
}

void SearchHistory::clear()
{
    m_keeper.clearKeywords();
    refresh();
}

void SearchHistory::refresh()
{
    QStringList keywords;
    for (const std::string &keyword : m_keeper.keywords())
        keywords << btseeker::app::displayLine(keyword);
    m_model->setStringList(keywords);
}
