#pragma once
// The search page as the search driver sees it. The driver calls from its worker
// thread with its lock held, so every call only copies its arguments and queues
// the widget work to the UI thread; widgets and the result store are touched there
// alone. The store is the one home of the page's results: item n of 超级列表框1 is
// results().resultAt(n).

#include "search/result_store.h"
#include "search/same_torrent.h"
#include "search/search_front_end.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class MainWindow;
class SameTorrentMark;
class SearchPageControls;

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

    // UI thread from here on.
    const btseeker::search::ResultStore &results() const { return m_store; }
    // The details text the details box shows: while merged, a group's first row also
    // names the other sources that list the same torrent.
    std::string shownDetails(int index) const;
    // Hides (true) or shows the later rows of every same-torrent group, and shows the
    // marks on the groups' first rows only while merged; the store and every count stay
    // as they are.
    void setMergeSameTorrents(bool merge);

    // Item data of a group's first row: how many sources list the torrent.
    static constexpr int kSourceCountRole = Qt::UserRole + 1;

signals:
    // A search ran to its end and everything it showed has reached the widgets.
    void searchFinishedShown();

private:
    void addResult(const btseeker::search::SearchResult &result);
    void applyLayout(const btseeker::search::SearchLayout &layout);
    void applySelectorItems(const std::vector<std::string> &items);
    void showWelcome(bool visible);

    MainWindow &m_window;
    SearchPageControls &m_controls;
    btseeker::search::ResultStore m_store;
    btseeker::search::SameTorrentGroups m_groups;
    bool m_merge = false;
    SameTorrentMark *m_mark = nullptr;  // the list's delegate
    bool m_boxOpen = false;                  // a box of the driver's is open
    std::optional<bool> m_welcomeAfterBox;  // the welcome page's change waits for it
    std::vector<std::string> m_selectorItems;  // what 组合框1 holds
};
