#include "net/text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace btseeker::text {
namespace {

unsigned char byteAt(std::string_view text, size_t index)
{
    return static_cast<unsigned char>(text[index]);
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalAt(std::string_view text, size_t at, std::string_view sought, bool ignoreCase)
{
    if (at + sought.size() > text.size())
        return false;
    if (!ignoreCase)
        return std::memcmp(text.data() + at, sought.data(), sought.size()) == 0;
    // The trail byte of a two-byte GBK character is never case-folded; in UTF-8 every
    // byte of a multi-byte character is 0x80 or above, so this holds for page text too.
    for (size_t i = 0; i < sought.size(); ++i) {
        if (static_cast<unsigned char>(sought[i]) >= 0x80) {
            if (text[at + i] != sought[i])
                return false;
            if (i + 1 < sought.size()) {
                ++i;
                if (text[at + i] != sought[i])
                    return false;
            }
            continue;
        }
        if (asciiLower(text[at + i]) != asciiLower(sought[i]))
            return false;
    }
    return true;
}

// Width of the character that starts at index: GBK lead bytes take two.
size_t stepAt(std::string_view text, size_t index, Stepping stepping)
{
    return (stepping == Stepping::Gbk && byteAt(text, index) >= 0x80) ? 2 : 1;
}

bool isSpaceAt(std::string_view text, size_t index, size_t *width)
{
    if (text[index] == ' ') {
        *width = 1;
        return true;
    }
    if (index + 1 < text.size() && byteAt(text, index) == 0xA1 && byteAt(text, index + 1) == 0xA1) {
        *width = 2;
        return true;
    }
    return false;
}

int toPosition(size_t index)
{
    return index > static_cast<size_t>(INT_MAX - 1) ? -1 : static_cast<int>(index + 1);
}

// 0-based index of the first match at or after `from`, or npos.
size_t findIndex(std::string_view text, std::string_view sought, size_t from, FindOptions options)
{
    if (from >= text.size() || sought.size() > text.size())
        return std::string_view::npos;
    const size_t last = text.size() - sought.size();
    if (options.stepping == Stepping::Bytes) {
        if (!options.ignoreCase)
            return text.find(sought, from);
        const char first = asciiLower(sought[0]);
        const char firstUpper = asciiUpper(sought[0]);
        for (size_t i = from; i <= last; ++i) {
            const char c = text[i];
            if ((c == first || c == firstUpper) && equalAt(text, i, sought, true))
                return i;
        }
        return std::string_view::npos;
    }
    const char first = options.ignoreCase ? asciiLower(sought[0]) : sought[0];
    const char firstOther = options.ignoreCase ? asciiUpper(sought[0]) : sought[0];
    const char *data = text.data();
    for (size_t i = from; i <= last;) {
        const char c = data[i];
        if ((c == first || c == firstOther) && equalAt(text, i, sought, options.ignoreCase))
            return i;
        i += static_cast<unsigned char>(c) >= 0x80 ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace

int find(std::string_view text, std::string_view sought, int start, FindOptions options)
{
    if (start < 1)
        start = 1;
    const size_t from = static_cast<size_t>(start) - 1;
    if (sought.empty())
        return from < text.size() ? 1 : -1;
    const size_t index = findIndex(text, sought, from, options);
    return index == std::string_view::npos ? -1 : toPosition(index);
}

int findBackwards(std::string_view text, std::string_view sought, std::optional<int> start,
                  FindOptions options)
{
    size_t limit = text.size();  // a match must end at or before this index
    if (start) {
        if (*start <= 1)
            return -1;
        limit = std::min(limit, static_cast<size_t>(*start) - 1);
    }
    if (sought.empty())
        return limit > 0 ? 1 : -1;
    if (sought.size() > limit)
        return -1;
    const size_t lastStart = limit - sought.size();
    if (options.stepping == Stepping::Bytes) {
        if (!options.ignoreCase) {
            const size_t index = text.substr(0, limit).rfind(sought);
            return index == std::string_view::npos ? -1 : toPosition(index);
        }
        for (size_t i = lastStart + 1; i-- > 0;) {
            if (equalAt(text, i, sought, true))
                return toPosition(i);
        }
        return -1;
    }
    // Character starts are only known walking forwards from the beginning.
    int found = -1;
    for (size_t i = 0; i <= lastStart; i += stepAt(text, i, options.stepping)) {
        if (equalAt(text, i, sought, options.ignoreCase))
            found = toPosition(i);
    }
    return found;
}

std::string middle(std::string_view text, int start, int length)
{
    if (length <= 0 || start < 1 || static_cast<size_t>(start) > text.size())
        return {};
    return std::string(text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(length)));
}

std::string left(std::string_view text, int n)
{
    if (n <= 0)
        return {};
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string right(std::string_view text, int n)
{
    if (n <= 0)
        return {};
    const size_t count = std::min(text.size(), static_cast<size_t>(n));
    return std::string(text.substr(text.size() - count));
}

std::string replace(std::string_view text, std::string_view old, std::string_view replacement,
                    ReplaceOptions options)
{
    const size_t from = options.start < 1 ? 0 : static_cast<size_t>(options.start) - 1;
    if (old.empty() || from >= text.size() || options.count == 0)
        return std::string(text);
    const FindOptions findOptions{!options.caseSensitive, options.stepping};
    std::string out(text.substr(0, from));
    out.reserve(text.size());
    int remaining = options.count;
    size_t i = from;
    while (i < text.size()) {
        const size_t hit = findIndex(text, old, i, findOptions);
        if (hit == std::string_view::npos) {
            break;
        }
        out.append(text.substr(i, hit - i));
        out.append(replacement);
        i = hit + old.size();
        if (remaining > 0 && --remaining == 0)
            break;
    }
    if (i < text.size())
        out.append(text.substr(i));
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator, int maximum,
                               Stepping stepping)
{
    std::vector<std::string> pieces;
    if (text.empty() || maximum == 0)
        return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    const FindOptions options{false, stepping};
    size_t from = 0;
    while (from < text.size()) {
        if (maximum > 0 && pieces.size() >= static_cast<size_t>(maximum))
            return pieces;
        const size_t hit = findIndex(text, separator, from, options);
        if (hit == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, hit - from));
        from = hit + separator.size();
    }
    return pieces;
}

std::string trim(std::string_view text)
{
    size_t begin = 0;
    size_t width = 0;
    while (begin < text.size() && isSpaceAt(text, begin, &width))
        begin += width;
    size_t end = begin;  // one past the last byte of the last non-space character
    for (size_t i = begin; i < text.size();) {
        if (isSpaceAt(text, i, &width)) {
            i += width;
            continue;
        }
        i = std::min(text.size(), i + stepAt(text, i, Stepping::Gbk));
        end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string removeSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        if (isSpaceAt(text, i, &width)) {
            i += width;
            continue;
        }
        const size_t step = std::min(text.size() - i, stepAt(text, i, Stepping::Gbk));
        out.append(text.substr(i, step));
        i += step;
    }
    return out;
}

std::string toLower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string toUpper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
    return out;
}

int toInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string toText(long long value) { return std::to_string(value); }

std::string character(int code)
{
    if (code <= 0 || code > 255)
        return {};
    return std::string(1, static_cast<char>(code));
}

std::string hexDigits(unsigned long long value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return out;
}

std::string cutAtNul(std::string_view bytes)
{
    const size_t nul = bytes.find('\0');
    return std::string(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace btseeker::text
