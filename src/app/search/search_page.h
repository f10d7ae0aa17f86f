#pragma once
// The search page of 主窗口: search from 搜索按钮 and Enter in 搜索框, paging
// with 上一页按钮, 下一页按钮 and the page selector 组合框1, and the result list
// 超级列表框1 with its selection and activation (double click or Enter).

#include "app/search/search_page_front_end.h"
#include "search/search_driver.h"

#include <QObject>

#include <optional>
#include <string>

class MainWindow;
class SearchPageControls;

class SearchPage : public QObject {
    Q_OBJECT
public:
    explicit SearchPage(MainWindow &window, btseeker::search::FetchFunction fetch =
                                                btseeker::search::defaultFetchFunction());
    ~SearchPage() override;

    // 0-based index of the list's selected item, -1 when none is selected or the
    // item's result is not at hand.
    int selectedResult() const;
    // The result the list shows at index.
    std::optional<btseeker::search::SearchResult> resultAt(int index) const;
    // The selected result, when there is one.
    std::optional<btseeker::search::SearchResult> selected() const;
    // The details box's text for index (a group's first row names the other sources).
    std::string detailsShown(int index) const { return m_frontEnd.shownDetails(index); }

    const btseeker::search::SearchDriver &driver() const { return m_driver; }
    const SearchPageFrontEnd &frontEnd() const { return m_frontEnd; }

public slots:
    // Searches the text of 搜索框 from page 1.
    void startSearch();
    void nextPage();
    void previousPage();
    // The user picked item index of 组合框1.
    void jumpToPage(int index);
    // Plays the selected result online; nothing happens without a selection.
    void activateResult();
    // "合并相同资源": hides or shows the later rows of each same-torrent group.
    void setMergeSameTorrents(bool merge);

signals:
    // activateResult with a selection: the online-play lookup takes it from here.
    void resultActivated(int index, const btseeker::search::SearchResult &result);
    // A search or page change ran to its end and the page shows its outcome.
    void searchFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindControls();
    void useSourceHosts();
    std::string searchBoxText() const;

    MainWindow &m_window;
    SearchPageControls &m_controls;
    // Declared before the driver: the driver is destroyed (its worker joined) first.
    SearchPageFrontEnd m_frontEnd;
    btseeker::search::SearchDriver m_driver;
    // A search asked for before the source host list arrived runs once it has.
    bool m_searchWaitingForHosts = false;
};
