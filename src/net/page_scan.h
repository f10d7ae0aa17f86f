#pragma once
// One pass of a reader over one page or answer: delimiter searches that never
// scan the same stretch twice, and pieces cut within bounds.
//
// Searches give the positions text::findInPage and text::findBackwardsInPage
// would give (1-based, -1 for none, nothing found from a position below 1), but
// each delimiter remembers what its earlier searches learnt: where a forward
// search last started and hit, from where it found nothing, and which stretch a
// backward search has already covered. A hostile page whose delimiter is
// missing therefore costs one scan per delimiter instead of one per hit.
//
// Cut pieces are limited in size (at a UTF-8 character boundary) and all pieces
// of a page together draw on one budget proportional to the page, so a page
// cannot make its output much larger than itself. No real page comes close to
// either bound.
//
// Not thread-safe; one object per page and reader run. The page must outlive it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::text {

// A page's pieces together take at most this many times its size, plus the slack.
inline constexpr std::size_t kPieceBudgetFactor = 2;
inline constexpr std::size_t kPieceBudgetSlack = 64 * 1024;

// The longest prefix of piece not over limit bytes that does not end inside a
// UTF-8 sequence.
std::string_view boundedPiece(std::string_view piece, std::size_t limit);

class PageScan {
public:
    explicit PageScan(std::string_view page);

    std::string_view page() const { return m_page; }

    // First occurrence at or after from; -1 when from is below 1 or there is none.
    int find(std::string_view sought, int from, bool ignoreCase);

    // Last occurrence lying entirely before position before; -1 when none.
    int findBefore(std::string_view sought, int before, bool ignoreCase);

    // Bytes start .. end-1 (empty unless both were found and end lies after start),
    // bounded by limit and by what is left of the page's budget.
    std::string_view cut(int start, int end, std::size_t limit);

    // The text between the first open found from position from and the next close
    // after it. Moves cursor to the close; leaves it alone and gives empty text when
    // a delimiter is missing.
    std::string_view between(std::string_view open, std::string_view close, int from, int &cursor,
                             std::size_t limit, bool ignoreCase);

    // True once the pieces have used up the page's budget: the scraper stops.
    bool budgetSpent() const { return m_budget == 0; }
    // True once a piece came out shorter than asked because the budget ran out.
    bool budgetCutAPiece() const { return m_budgetCut; }

    // Page bytes examined by this scan's searches so far, and by every scan of the
    // calling thread: the figures the fuzzers and the hostile-input tests bound.
    std::uint64_t bytesExamined() const { return m_examined; }
    static std::uint64_t threadBytesExamined();

private:
    struct Memo {
        std::string sought;
        bool ignoreCase = false;
        // Forward: the last search started at lastFrom and found lastHit (-1: none
        // yet); every search from failedFrom or later finds nothing.
        int lastFrom = 0;
        int lastHit = -1;
        int failedFrom = 0;  // 0: no failure yet
        // Backward: everything before coveredUpTo has been searched; lastBefore is
        // the last occurrence lying entirely before it (-1: none).
        int coveredUpTo = 0;
        int lastBefore = -1;
    };

    Memo &memo(std::string_view sought, bool ignoreCase);
    void examine(std::uint64_t bytes);

    std::string_view m_page;
    std::vector<Memo> m_memos;
    std::size_t m_budget;
    bool m_budgetCut = false;
    std::uint64_t m_examined = 0;
};

}  // namespace btseeker::text
