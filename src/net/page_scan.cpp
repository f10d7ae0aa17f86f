#include "net/page_scan.h"

#include "net/text.h"

#include <algorithm>

namespace btseeker::text {

std::string_view boundedPiece(std::string_view piece, std::size_t limit)
{
    if (piece.size() <= limit)
        return piece;
    std::size_t end = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut sequence.
    for (int step = 0; step < 3 && end > 0; ++step) {
        if ((static_cast<unsigned char>(piece[end]) & 0xC0) != 0x80)
            break;
        --end;
    }
    return piece.substr(0, end);
}

namespace {
thread_local std::uint64_t t_examined = 0;
}  // namespace

std::uint64_t PageScan::threadBytesExamined() { return t_examined; }

void PageScan::examine(std::uint64_t bytes)
{
    m_examined += bytes;
    t_examined += bytes;
}

PageScan::PageScan(std::string_view page)
    : m_page(page), m_budget(kPieceBudgetFactor * page.size() + kPieceBudgetSlack)
{
}

PageScan::Memo &PageScan::memo(std::string_view sought, bool ignoreCase)
{
    for (Memo &m : m_memos) {
        if (m.ignoreCase == ignoreCase && m.sought == sought)
            return m;
    }
    Memo &m = m_memos.emplace_back();
    m.sought = sought;
    m.ignoreCase = ignoreCase;
    return m;
}

int PageScan::find(std::string_view sought, int from, bool ignoreCase)
{
    if (from < 1)
        return -1;
    if (sought.empty())
        return findInPage(m_page, sought, from, ignoreCase);
    Memo &m = memo(sought, ignoreCase);
    if (m.failedFrom > 0 && from >= m.failedFrom)
        return -1;
    if (m.lastHit > 0 && from >= m.lastFrom && from <= m.lastHit)
        return m.lastHit;

    // No match starts at or after failedFrom, and from below lastFrom the first match
    // is either before lastFrom or lastHit itself: scan no further than that.
    int stopAt = 0;  // a match must start before this position; 0: the whole page
    if (m.failedFrom > 0)
        stopAt = m.failedFrom;
    const bool belowLast = m.lastHit > 0 && from < m.lastFrom;
    if (belowLast && (stopAt == 0 || m.lastFrom < stopAt))
        stopAt = m.lastFrom;
    std::string_view region = m_page;
    if (stopAt > 0)
        region = m_page.substr(
            0, std::min(m_page.size(), static_cast<std::size_t>(stopAt) - 2 + sought.size()));

    int hit = findInPage(region, sought, from, ignoreCase);
    const std::size_t start = static_cast<std::size_t>(from) - 1;
    if (hit > 0)
        examine(static_cast<std::size_t>(hit) - 1 + sought.size() - start);
    else if (start < region.size())
        examine(region.size() - start);

    if (hit < 0 && belowLast && stopAt == m.lastFrom)
        hit = m.lastHit;
    if (hit > 0) {
        m.lastFrom = from;
        m.lastHit = hit;
    } else {
        m.failedFrom = from;
    }
    return hit;
}

int PageScan::findBefore(std::string_view sought, int before, bool ignoreCase)
{
    if (before < 1)
        return -1;
    if (sought.empty())
        return findBackwardsInPage(m_page, sought, before, ignoreCase);
    Memo &m = memo(sought, ignoreCase);
    const std::size_t limit = std::min(m_page.size(), static_cast<std::size_t>(before) - 1);
    const auto covered = static_cast<std::size_t>(m.coveredUpTo);

    if (covered > 0 && limit <= covered) {
        // The last match before the covered end, if any, is the answer when it ends in time.
        if (m.lastBefore < 0)
            return -1;
        if (static_cast<std::size_t>(m.lastBefore) - 1 + sought.size() <= limit)
            return m.lastBefore;
    }
    if (covered == 0 || limit < covered) {
        const int hit = findBackwardsInPage(m_page, sought, before, ignoreCase);
        examine(hit > 0 ? limit - (static_cast<std::size_t>(hit) - 1) : limit);
        if (covered == 0) {
            m.coveredUpTo = static_cast<int>(limit);
            m.lastBefore = hit;
        }
        return hit;
    }

    // Only matches ending after the covered stretch are new.
    const std::size_t low = covered >= sought.size() ? covered - sought.size() + 1 : 0;
    const std::string_view region = m_page.substr(low, limit - low);
    const int inRegion = findBackwards(region, sought, {}, {ignoreCase, Stepping::Bytes});
    examine(inRegion > 0 ? region.size() - (static_cast<std::size_t>(inRegion) - 1)
                         : region.size());
    if (inRegion > 0)
        m.lastBefore = static_cast<int>(low) + inRegion;
    m.coveredUpTo = static_cast<int>(limit);
    return m.lastBefore;
}

std::string_view PageScan::cut(int start, int end, std::size_t limit)
{
    std::string_view piece;
    if (start >= 1 && end > start && static_cast<std::size_t>(start) <= m_page.size()) {
        const auto first = static_cast<std::size_t>(start - 1);
        piece = m_page.substr(
            first, std::min(static_cast<std::size_t>(end - start), m_page.size() - first));
    }
    const bool budgetBinds = m_budget < limit;
    const std::string_view bounded = boundedPiece(piece, std::min(limit, m_budget));
    if (budgetBinds && bounded.size() < piece.size()) {
        m_budget = 0;
        m_budgetCut = true;
    }
    else
        m_budget -= bounded.size();
    return bounded;
}

std::string_view PageScan::between(std::string_view open, std::string_view close, int from,
                                   int &cursor, std::size_t limit, bool ignoreCase)
{
    const int openAt = find(open, from, ignoreCase);
    const int start = openAt < 1 ? -1 : openAt + static_cast<int>(open.size());
    const int end = find(close, start, ignoreCase);
    if (end < 1)
        return {};
    cursor = end;
    return cut(start, end, limit);
}

}  // namespace btseeker::text
