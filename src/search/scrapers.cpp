#include "search/scrapers.h"

namespace btseeker::search {

void parseSourcePage(int source, std::string_view body, SourceOutcomes &outcomes,
                     const AddResult &add)
{
    // The page is read as text, and a text ends at its first NUL.
    const std::string_view page = body.substr(0, body.find('\0'));
    switch (source) {
    case 1: parseSourceA(page, outcomes, add); break;
    case 2: parseSourceB(page, outcomes, add); break;
    case 3: parseSourceC(page, outcomes, add); break;
    case 4: parseSourceD(page, outcomes, add); break;
    default: break;
    }
}

}  // namespace btseeker::search
