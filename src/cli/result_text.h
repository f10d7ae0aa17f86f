#pragma once
// Text output of one search result, shared by the commands that list results.

#include "search/result_store.h"

#include <ostream>

namespace btseeker::cli {

// Title, icon, link, optionally the source, then the details indented one step,
// in UTF-8 with "\n" line ends.
void printResultText(std::ostream &out, const search::SearchResult &result, bool withSource);

}  // namespace btseeker::cli
