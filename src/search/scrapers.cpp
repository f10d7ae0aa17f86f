#include "search/scrapers.h"

#include "search/source_table.h"

namespace btseeker::search {

ShownCount shownCount(long long reported, int quota)
{
    const long long total = saturatingMultiply(reported < 1 ? 1000 : reported, 5);
    const long long perPage = quota < 1 ? 1 : quota;
    return {total, total / perPage + (total % perPage != 0 ? 1 : 0)};
}

void parseSourcePage(int source, std::string_view body, SourceOutcomes &outcomes,
                     const AddResult &add)
{
    // The page is read as text, and a text ends at its first NUL.
    const std::string_view page = body.substr(0, body.find('\0'));
    if (const SourceRow *row = sourceRow(source))
        row->scrape(page, outcomes, add);
}

}  // namespace btseeker::search
