#pragma once
// Text primitives over byte strings.
//
// Positions are 1-based byte positions; a search that finds nothing gives -1.
// Application text is GBK: searches step over two-byte characters (a byte of
// 0x80 or above starts one), so a trail byte is never taken as the start of a
// match. Page text (web bodies, UTF-8) is searched at every byte position.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::text {

enum class Stepping {
    Gbk,    // candidates only where a GBK character begins
    Bytes,  // every byte position is a candidate (UTF-8 page text)
};

struct FindOptions {
    bool ignoreCase = false;
    Stepping stepping = Stepping::Gbk;
};

// First occurrence beginning at or after start (1 when below 1).
// An empty sought text gives 1 when the searched part is not empty, else -1.
int find(std::string_view text, std::string_view sought, int start = 1, FindOptions options = {});

// Last occurrence lying entirely within bytes 1 .. start-1; the whole text when
// start is omitted. Always -1 for a start of 1 or less.
int findBackwards(std::string_view text, std::string_view sought, std::optional<int> start = {},
                  FindOptions options = {});

// Page-text shorthands: every byte is a candidate.
inline int findInPage(std::string_view page, std::string_view sought, int start = 1,
                      bool ignoreCase = false)
{
    return find(page, sought, start, {ignoreCase, Stepping::Bytes});
}
inline int findBackwardsInPage(std::string_view page, std::string_view sought, int start,
                               bool ignoreCase = false)
{
    return findBackwards(page, sought, start, {ignoreCase, Stepping::Bytes});
}

std::string middle(std::string_view text, int start, int length);
std::string left(std::string_view text, int n);
std::string right(std::string_view text, int n);

struct ReplaceOptions {
    bool caseSensitive = true;
    int start = 1;
    int count = -1;  // -1: every occurrence
    Stepping stepping = Stepping::Gbk;
};

// Occurrences of old replaced by replacement, left to right, never rescanning
// the inserted text. An empty old text changes nothing.
std::string replace(std::string_view text, std::string_view old, std::string_view replacement = {},
                    ReplaceOptions options = {});

// Pieces between separators. An empty text gives none; empty pieces stay, but a
// separator at the very end adds no empty last piece. maximum < 0: no limit.
std::vector<std::string> split(std::string_view text, std::string_view separator, int maximum = -1,
                               Stepping stepping = Stepping::Gbk);

// Spaces are 0x20 and the GBK full-width space 0xA1 0xA1; tabs and line breaks are not.
std::string trim(std::string_view text);
std::string removeSpaces(std::string_view text);

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

// The decimal integer the text starts with (leading white space, optional sign);
// 0 when it does not start with a number. Saturates at the 32-bit range.
int toInteger(std::string_view text);
std::string toText(long long value);
std::string character(int code);  // code 0 gives the empty text
std::string hexDigits(unsigned long long value);

// A text never holds a NUL: everything from the first NUL on is dropped.
std::string cutAtNul(std::string_view bytes);

bool startsWith(std::string_view text, std::string_view prefix);

}  // namespace btseeker::text
