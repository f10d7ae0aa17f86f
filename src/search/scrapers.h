#pragma once
// The source scrapers (their table: source_table.h). Each reads one fetched page
// (UTF-8, as received), adds its hits through the callback and records the source's
// outcome digits; beside each stands the address rule of its result pages.

#include "search/result_store.h"

#include <climits>
#include <functional>
#include <string>
#include <string_view>

namespace btseeker::search {

// Outcome texts of one page fetch, digits of the sources in source order.
struct SourceOutcomes {
    std::string failedSources;   // page without the source's marker
    std::string emptySources;    // marker but no hit
    std::string statusSuffix;    // same digits as emptySources
    long long totalResults = 0;  // source 1 sets it, source 2 adds to it
};

// Counts reported by pages add up without overflow: the sum stops at the limits of
// long long.
inline long long saturatingAdd(long long a, long long b)
{
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? LLONG_MAX : LLONG_MIN;
    return sum;
}

inline long long saturatingMultiply(long long a, long long b)
{
    long long product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? LLONG_MIN : LLONG_MAX;
    return product;
}

// What the status shows for the counts the pages reported: five times their sum, or
// 5000 when none was reported, and the pages of quota results that takes.
struct ShownCount {
    long long totalResults = 0;
    long long pageCount = 0;
};
ShownCount shownCount(long long reported, int quota);

// Receives one finished result; returns false to stop the page (cancelled search).
using AddResult = std::function<bool(SearchResult &&)>;

// At most this many hits are taken from one page.
inline constexpr int kMaxHitsPerPage = 51;

void parseSourceA(std::string_view page, SourceOutcomes &outcomes, const AddResult &add);
void parseSourceB(std::string_view page, SourceOutcomes &outcomes, const AddResult &add);
void parseSourceC(std::string_view page, SourceOutcomes &outcomes, const AddResult &add);
void parseSourceD(std::string_view page, SourceOutcomes &outcomes, const AddResult &add);

std::string sourceAPagePath(const std::string &searchKeyword, const std::string &currentPage);
std::string sourceBPagePath(const std::string &searchKeyword, const std::string &currentPage);
std::string sourceCPagePath(const std::string &searchKeyword, const std::string &currentPage);
std::string sourceDPagePath(const std::string &searchKeyword, const std::string &currentPage);

// Dispatch by source number (source_table.h); any other number does nothing. The page
// is read as text: it ends at its first NUL byte.
void parseSourcePage(int source, std::string_view page, SourceOutcomes &outcomes,
                     const AddResult &add);

}  // namespace btseeker::search
