#pragma once
// Everything the search page does, bound to a main window in one step: the search
// driver and paging, the result menus and actions, the hand-offs and the update
// check. The objects are children of the window and live as long as it.

class HandOffActions;
class MainWindow;
class ResultActions;
class SearchPage;
class UpdateChecker;

struct SearchPageBinding {
    SearchPage *searchPage = nullptr;
    ResultActions *resultActions = nullptr;
    HandOffActions *handOffActions = nullptr;
    UpdateChecker *updateChecker = nullptr;
};

// Call once, after the window has been created and before it is shown (the update
// check starts when the window reports it has been shown).
SearchPageBinding bindSearchPage(MainWindow &window);
