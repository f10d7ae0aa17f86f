#include "app/search/search_page_binding.h"

#include "app/search/handoff_actions.h"
#include "app/search/result_actions.h"
#include "app/search/search_page.h"
#include "app/desktop/update_checker.h"

SearchPageBinding bindSearchPage(MainWindow &window)
{
    SearchPageBinding binding;
    binding.searchPage = new SearchPage(window);
    binding.resultActions = new ResultActions(window, *binding.searchPage);
    binding.handOffActions = new HandOffActions(window, *binding.searchPage);
    binding.updateChecker = new UpdateChecker(window);
    return binding;
}
