#pragma once
// The results of one page of one search, in the order the sources added them.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::search {

struct SearchResult {
    std::string title;    // GBK; the placeholder when the page gave none (a title of
                          // spaces only can end up empty after the clean-up)
    int iconKind = 1;     // 0 archive, 1 other, 3 video or audio
    std::string link;     // "magnet:?xt=urn:btih:" + hash as the page gives it
    std::string details;  // GBK, CR LF line breaks
    int source = 0;       // the source's number (source_table.h)
};

// Icon kind from the title's extension (text after the last ".", lower-cased;
// the whole title when there is no ".").
int iconKindOf(std::string_view title);

// Title used when a source extracts an empty one (GBK).
const std::string &titlePlaceholder();

// Thread-safe: a result is added in one step, so a reader never sees an item
// without its link or details.
class ResultStore {
public:
    void clearResults();
    // Appends one result; returns listedCount after the addition.
    int addResult(SearchResult result);
    int listedCount() const;
    std::optional<SearchResult> resultAt(int index) const;
    // Empty text for an index without an entry.
    std::string linkOf(int index) const;
    std::string detailsOf(int index) const;
    std::vector<SearchResult> snapshot() const;

private:
    mutable std::mutex m_mutex;
    std::vector<SearchResult> m_results;
};

}  // namespace btseeker::search
