#include "search/scrapers.h"

namespace btseeker::search {

void parseSourcePage(int source, std::string_view page, SourceOutcomes &outcomes,
                     const AddResult &add)
{
    switch (source) {
    case 1: parseSourceA(page, outcomes, add); break;
    case 2: parseSourceB(page, outcomes, add); break;
    case 3: parseSourceC(page, outcomes, add); break;
    case 4: parseSourceD(page, outcomes, add); break;
    default: break;
    }
}

}  // namespace btseeker::search
