#pragma once
// Helpers shared by the scrapers: the GBK forms of cut pieces, the title
// clean-up, the result builder and the loop over a page's hits. The searches
// themselves are PageScan's (page_scan.h).
//
// A position of -1 (or anything below 1) means "not found". A search that
// starts from such a position finds nothing either, so a hit whose delimiter
// is missing ends up with empty pieces instead of text cut from elsewhere.

#include "net/page_scan.h"
#include "search/result_store.h"
#include "search/scrapers.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace btseeker::search::scrape {

// Limits of one cut piece, in bytes of the page. Together they keep a details
// text under 1 MiB.
inline constexpr std::size_t kMaxLinkBytes = 64 * 1024;
inline constexpr std::size_t kMaxTitleBytes = 64 * 1024;
inline constexpr std::size_t kMaxFieldBytes = 64 * 1024;
inline constexpr std::size_t kMaxFileListBytes = 512 * 1024;

// The text of the first element after label, searched from cursor: from the ">"
// that follows the label up to the next "<", as PageScan::between (letter case
// ignored).
std::string_view elementTextAfter(text::PageScan &scan, std::string_view label, int &cursor);

// The value after label, searched from cursor: it starts skip bytes past the first
// open after the label and ends before the byte that precedes the next close; cursor
// moves to that byte. Empty, cursor unchanged, when a delimiter is missing.
std::string_view valueBeforeClose(text::PageScan &scan, std::string_view label,
                                  std::string_view open, int skip, std::string_view close,
                                  int &cursor);

// The UTF-8 form a marker written in GBK takes in a page.
std::string pageMarker(std::string_view utf8Literal);

// Bytes start .. end-1 of the page; empty unless both positions were found and
// end lies after start.
std::string_view cut(std::string_view page, int start, int end);

// A cut piece converted from UTF-8 to GBK (ASCII passes unchanged).
std::string toGbk(std::string_view utf8Piece);

// Every occurrence of old removed (or replaced), scanning bytes left to right.
std::string replaceAll(std::string_view text, std::string_view old,
                       std::string_view replacement = {}, bool caseSensitive = true);

struct TitleRule {
    std::initializer_list<std::string_view> removed;  // texts taken out, left to right
    bool ignoreCase = false;
    bool placeholderWhenCleanedEmpty = false;         // else only an empty raw piece gets it
    std::string (*toText)(std::string_view) = toGbk;  // the cleaned UTF-8 to GBK
};

// A hit's title: the placeholder for an empty piece, else the piece without the
// rule's texts, converted.
std::string cleanTitle(std::string_view raw, const TitleRule &rule);

// Builds one result: the details head at once, then the parts in page order.
class ResultBuilder {
public:
    ResultBuilder(int source, std::string title, std::string link);

    // "\r\n\r\n包含文件：" and then "\r\n\r\n" + files (a GBK text).
    void addFiles(std::string_view files);
    // "\r\n\r\n" + label + value; label is a GBK text ending in a full-width colon.
    void addField(std::string_view label, std::string_view value);
    // The finished result, with the source line "\r\n\r\n文件分类：" + digit.
    SearchResult finish();

private:
    SearchResult m_result;
};

// Runs hit from the first position on, at most kMaxHitsPerPage times: hit builds
// the result at pos and sets next to the following hit's position. The page ends
// when next does not lie after pos, when add refuses, or when the budget is spent; a
// hit with a piece the budget cut short is not added.
void forEachHit(text::PageScan &scan, int first, const AddResult &add,
                const std::function<SearchResult(int pos, int &next)> &hit);

// A page label and the label that shows its value in the details text.
struct FieldLabels {
    std::string pageLabel;     // UTF-8, as searched for
    std::string detailsLabel;  // GBK
};

// "magnet:?xt=urn:btih:" as it appears on the pages and in stored links.
inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

}  // namespace btseeker::search::scrape
