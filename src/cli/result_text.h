#pragma once
// Text output of one search result, shared by the commands that list results.

#include "search/result_store.h"

#include <ostream>
#include <string>
#include <string_view>

namespace btseeker::cli {

// Application text (GBK) as UTF-8 for a terminal, control bytes escaped ("\x1b").
std::string terminalText(std::string_view gbk);

// Title, icon, link, optionally the source, then the details indented one step,
// in UTF-8 with "\n" line ends.
void printResultText(std::ostream &out, const search::SearchResult &result, bool withSource);

}  // namespace btseeker::cli
