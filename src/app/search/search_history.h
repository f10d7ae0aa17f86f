#pragma once
// The search box's memory ([search] history): every keyword searched is kept, and the
// box offers the kept ones that contain what is typed, newest first (at most 50).
// "清除搜索记录" in the main menu empties them. The keywords are GBK, as the box's text
// is taken for a search; they are shown converted back.

#include "history/history_keeper.h"

#include <QObject>

class MainWindow;
class QAction;
class QCompleter;
class QStringListModel;

class SearchHistory : public QObject {
    Q_OBJECT
public:
    SearchHistory(MainWindow &window, btseeker::history::Keeper &keeper);

    QCompleter *completer() const { return m_completer; }
    QAction *actionClear() const { return m_actionClear; }

public slots:
    // Keeps the box's text (trimmed) as the newest keyword.
    void noteSearch();
    void clear();

private:
    void refresh();

    MainWindow &m_window;
    btseeker::history::Keeper &m_keeper;
    bool m_enabled = true;
    QStringListModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;
    QAction *m_actionClear = nullptr;
};
