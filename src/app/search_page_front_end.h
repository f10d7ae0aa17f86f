#pragma once
// The search page as the search driver sees it. The driver calls from its worker
// thread with its lock held, so every call only copies its arguments and queues
// the widget work to the UI thread; widgets are touched there alone.

#include "search/search_front_end.h"

#include <QObject>

#include <string>
#include <vector>

class MainWindow;

class SearchPageFrontEnd final : public QObject, public btseeker::search::SearchFrontEnd {
    Q_OBJECT
public:
    explicit SearchPageFrontEnd(MainWindow &window);

    void statusChanged(const std::string &caption, const std::string &titleLabel) override;
    void resultsCleared() override;
    void resultAdded(const btseeker::search::SearchResult &result, int index) override;
    void layoutChanged(const btseeker::search::SearchLayout &layout) override;
    void showMessage(const btseeker::search::SearchMessage &message) override;
    void welcomeVisibleChanged(bool visible) override;
    void searchFinished(const btseeker::search::SearchState &state) override;

    // UI thread: the results 超级列表框1 shows, item n being shownResults()[n].
    const std::vector<btseeker::search::SearchResult> &shownResults() const { return m_shown; }

signals:
    // A search ran to its end and everything it showed has reached the widgets.
    void searchFinishedShown();

private:
    void applyLayout(const btseeker::search::SearchLayout &layout);
    void applySelectorItems(const std::vector<std::string> &items);

    MainWindow &m_window;
    std::vector<btseeker::search::SearchResult> m_shown;
    std::vector<std::string> m_selectorItems;  // what 组合框1 holds
};
