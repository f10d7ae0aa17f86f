#pragma once
// Bencode reader steps. Each step takes the remaining data, with the element
// to read starting at its first byte, and reports the consumed length: all
// bytes of the element, delimiters included.
//
// How values are handed back (the item list of a list, the value list of a
// dictionary): a dictionary or list as its inner bytes exactly as in the data
// (without the leading "d"/"l" and the closing "e"); a byte string as its bytes
// up to the first zero byte; an integer as the digit text between "i" and "e".
// Dictionary keys are likewise cut at their first zero byte.
//
// Input larger than 2^31 - 1 bytes, lengths and integers that do not fit 32
// bits, and nesting deeper than kMaxNesting all fail instead of reading past
// the data or exhausting the stack.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::torrent {

enum class ElementKind {
    Dictionary = 0,  // "d"
    List = 1,        // "l"
    String = 2,      // a digit "0".."9"
    Integer = 3,     // "i"
    End = 4,         // "e"
    Unknown = 5,     // anything else, or no data
};

// Dictionaries and lists nested deeper than this (the outermost counts as 1) fail.
inline constexpr int kMaxNesting = 512;

ElementKind classifyNext(std::string_view data);

// Length text (leading decimal digits of the bytes before the first ":"; none
// reads as 0), ":", that many bytes.
bool readString(std::string_view data, std::string &text, int &consumed);

// "i", the number, "e". The value is the number the text between starts with
// (0 when it does not start with one); a value outside 32 bits fails here.
bool readInteger(std::string_view data, int &value, int &consumed);

// "l", elements, "e". Data running out before the "e" still succeeds.
bool parseList(std::string_view data, std::vector<std::string> &items, int &consumed);

// "d", key/value pairs, "e". Data running out before the "e" still succeeds; an
// "e" in place of a value ends the dictionary (the last key has no value then).
// Data not starting with "d" fails without touching the outputs; other failures
// keep the pairs read before them.
bool parseDictionary(std::string_view data, std::vector<std::string> &keys,
                     std::vector<std::string> &values, int &consumed);

// The top-level pairs of the dictionary at the start of data as offsets: for each
// pair, the offset just past its value (its key starts right after the previous
// value, the first one at offset 1). Same reading and results as parseDictionary;
// nothing is copied.
struct DictionaryIndex {
    std::vector<std::uint32_t> valueEnds;
    bool keyWithoutValue = false;  // one more key follows the last value
    bool lastValueOpen = false;    // the last value is a container the data cut short
};
bool indexDictionary(std::string_view data, DictionaryIndex &index, int &consumed);

}  // namespace btseeker::torrent
