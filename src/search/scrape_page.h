#pragma once
// Helpers shared by the four scrapers: bounded searches over a UTF-8 page,
// the GBK forms of cut pieces and the common parts of a details text.
//
// A position of -1 (or anything below 1) means "not found". A search that
// starts from such a position finds nothing either, so a hit whose delimiter
// is missing ends up with empty pieces instead of text cut from elsewhere.

#include <string>
#include <string_view>

namespace btseeker::search::scrape {

// The UTF-8 form a marker written in GBK takes in a page.
std::string pageMarker(std::string_view utf8Literal);

// Position of sought at or after from; -1 when from is below 1 or nothing is found.
int findFrom(std::string_view page, std::string_view sought, int from, bool ignoreCase);

// Last occurrence lying entirely before position before; -1 when none.
int findBefore(std::string_view page, std::string_view sought, int before, bool ignoreCase);

// Bytes start .. end-1 of the page; empty unless both positions were found and
// end lies after start.
std::string_view cut(std::string_view page, int start, int end);

// The text between the first open found from position from and the next close
// after it (letter case ignored). Moves cursor to the close; leaves it alone and
// gives empty text when a delimiter is missing.
std::string_view textBetween(std::string_view page, std::string_view open, std::string_view close,
                             int from, int &cursor);

// The text of the first element after label, searched from cursor: from the
// ">" that follows the label up to the next "<", as textBetween.
std::string_view elementTextAfter(std::string_view page, std::string_view label, int &cursor);

// The value after label, searched from cursor: it starts skip bytes past the first open
// after the label and ends before the byte that precedes the next close; cursor moves
// to that byte. Empty, cursor unchanged, when a delimiter is missing.
std::string_view valueBeforeClose(std::string_view page, std::string_view label,
                                  std::string_view open, int skip, std::string_view close,
                                  int &cursor);

// A cut piece converted from UTF-8 to GBK (ASCII passes unchanged).
std::string toGbk(std::string_view utf8Piece);

// Every occurrence of old removed (or replaced), scanning bytes left to right.
std::string replaceAll(std::string_view text, std::string_view old,
                       std::string_view replacement = {}, bool caseSensitive = true);

// The fixed head of every details text: file name, download link and hint line.
std::string detailsHead(std::string_view title, std::string_view link);

// "\r\n\r\n" + label + value; label is a GBK text ending in a full-width colon.
void appendField(std::string &details, std::string_view label, std::string_view value);

// "\r\n\r\n包含文件：" and then "\r\n\r\n" + files (a GBK text).
void appendFiles(std::string &details, std::string_view files);

// "\r\n\r\n文件分类：" + the source digit.
void appendSourceLine(std::string &details, int source);

// A page label and the label that shows its value in the details text.
struct FieldLabels {
    std::string pageLabel;     // UTF-8, as searched for
    std::string detailsLabel;  // GBK
};

// "magnet:?xt=urn:btih:" as it appears on the pages and in stored links.
inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

}  // namespace btseeker::search::scrape
