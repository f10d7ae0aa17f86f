#include "app/search_page_binding.h"

#include "app/handoff_actions.h"
#include "app/result_actions.h"
#include "app/search_page.h"
#include "app/update_checker.h"

SearchPageBinding bindSearchPage(MainWindow &window)
{
    SearchPageBinding binding;
    binding.searchPage = new SearchPage(window);
    binding.resultActions = new ResultActions(window, *binding.searchPage);
    binding.handOffActions = new HandOffActions(window, *binding.searchPage);
    binding.updateChecker = new UpdateChecker(window);
    return binding;
}
