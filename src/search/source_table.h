#pragma once
// The search sources, one row each in source order: the number, the rule for a result
// page's address, the scraper and the name. The driver, the front end and the CLI
// iterate this table; the count of sources and the digits of "every source" come from
// it. A new source is its scraper (with its address rule), its row here, its site in
// the local world and its tests.

#include "search/scrapers.h"

#include <array>
#include <string>
#include <string_view>

namespace btseeker::search {

struct SourceRow {
    int number;  // 1-based; its digit stands for the source in the outcome texts
    // Path and query of a result page on the source's host, for a percent-encoded
    // keyword and a page number text.
    std::string (*pagePath)(const std::string &searchKeyword, const std::string &currentPage);
    void (*scrape)(std::string_view page, SourceOutcomes &outcomes, const AddResult &add);
    std::string_view name;
};

inline constexpr std::array kSources{
    SourceRow{1, &sourceAPagePath, &parseSourceA, "A"},
    SourceRow{2, &sourceBPagePath, &parseSourceB, "B"},
    SourceRow{3, &sourceCPagePath, &parseSourceC, "C"},
    SourceRow{4, &sourceDPagePath, &parseSourceD, "D"},
};

inline constexpr int kSourceCount = int(kSources.size());

// The row of a source number; null for a number no source has.
const SourceRow *sourceRow(int number);

// Every source's digit in source order: what failedSources or emptySources hold when
// every source failed or had no hit.
const std::string &everySourceDigits();

}  // namespace btseeker::search
