#include "torrent/bencode.h"

#include <climits>
#include <cstddef>

namespace btseeker::torrent {

namespace {

constexpr std::size_t kMaxData = INT_MAX;

std::string_view cutAtZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal digits of text as a non-negative 32-bit value.
bool leadingNumber(std::string_view text, bool negative, long long &value)
{
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    value = 0;
    for (char c : text) {
        if (!isDigit(c))
            break;
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
    }
    if (negative)
        value = -value;
    return true;
}

// The walk below works on views only: nested elements are measured, never
// copied, so reading a large info dictionary costs one pass over its bytes.

bool scanString(std::string_view data, std::string_view &bytes, std::size_t &consumed)
{
    const std::size_t colon = data.find(':');
    if (colon == std::string_view::npos)
        return false;
    long long length = 0;
    if (!leadingNumber(data.substr(0, colon), false, length))
        return false;
    const std::size_t available = data.size() - colon - 1;
    if (static_cast<unsigned long long>(length) > available)
        return false;
    bytes = data.substr(colon + 1, static_cast<std::size_t>(length));
    consumed = colon + 1 + static_cast<std::size_t>(length);
    return true;
}

bool scanInteger(std::string_view data, std::string_view &digits, std::size_t &consumed)
{
    if (data.empty() || data[0] != 'i')
        return false;
    const std::size_t end = data.find('e', 1);
    if (end == std::string_view::npos)
        return false;
    digits = data.substr(1, end - 1);
    consumed = end + 1;
    return true;
}

struct Output {
    std::vector<std::string> *keys = nullptr;    // null: keys are only skipped
    std::vector<std::string> *values = nullptr;  // null: values are only skipped
    DictionaryIndex *index = nullptr;            // null: no offsets recorded
    std::size_t *pairs = nullptr;                // null: pairs are not counted
};

bool scanContainer(std::string_view data, bool isDictionary, int depth, Output output,
                   std::size_t &consumed, bool &closed);

// One value of kind String, Integer, List or Dictionary, as its stored form.
bool scanValue(std::string_view data, ElementKind kind, int depth, std::string_view &stored,
               std::size_t &consumed, bool &open)
{
    open = false;
    switch (kind) {
    case ElementKind::String: {
        std::string_view bytes;
        if (!scanString(data, bytes, consumed))
            return false;
        stored = cutAtZero(bytes);
        return true;
    }
    case ElementKind::Integer:
        return scanInteger(data, stored, consumed);
    case ElementKind::Dictionary:
    case ElementKind::List: {
        if (depth >= kMaxNesting)
            return false;
        bool closed = false;
        if (!scanContainer(data, kind == ElementKind::Dictionary, depth + 1, {}, consumed, closed))
            return false;
        // Without its closing "e" (the data ran out) the element's inner bytes
        // reach to the end of the data.
        stored = data.substr(1, consumed - (closed ? 2 : 1));
        open = !closed;
        return true;
    }
    default:
        return false;
    }
}

bool scanContainer(std::string_view data, bool isDictionary, int depth, Output output,
                   std::size_t &consumed, bool &closed)
{
    closed = false;
    consumed = 1;
    std::string_view rest = data.substr(1);
    const auto advance = [&](std::size_t n) {
        rest.remove_prefix(n);
        consumed += n;
    };
    while (!rest.empty()) {
        ElementKind kind = classifyNext(rest);
        if (kind == ElementKind::End) {
            advance(1);
            closed = true;
            return true;
        }
        if (isDictionary) {
            std::string_view key;
            std::size_t keyLength = 0;
            if (!scanString(rest, key, keyLength))
                return false;
            if (output.keys)
                output.keys->emplace_back(cutAtZero(key));
            if (output.index)
                output.index->keyWithoutValue = true;
            advance(keyLength);
            kind = classifyNext(rest);
            if (kind == ElementKind::End) {
                advance(1);
                closed = true;
                return true;
            }
        }
        std::string_view stored;
        std::size_t valueLength = 0;
        bool open = false;
        if (!scanValue(rest, kind, depth, stored, valueLength, open))
            return false;
        if (output.values)
            output.values->emplace_back(stored);
        advance(valueLength);
        if (output.pairs)
            ++*output.pairs;
        if (output.index) {
            output.index->valueEnds.push_back(static_cast<std::uint32_t>(consumed));
            output.index->keyWithoutValue = false;
            output.index->lastValueOpen = open;
        }
    }
    return true;
}

bool fitsInt(std::string_view data) { return data.size() <= kMaxData; }

}  // namespace

ElementKind classifyNext(std::string_view data)
{
    if (data.empty())
        return ElementKind::Unknown;
    const char c = data[0];
    if (c == 'd')
        return ElementKind::Dictionary;
    if (c == 'l')
        return ElementKind::List;
    if (isDigit(c))
        return ElementKind::String;
    if (c == 'i')
        return ElementKind::Integer;
    if (c == 'e')
        return ElementKind::End;
    return ElementKind::Unknown;
}

bool readString(std::string_view data, std::string &text, int &consumed)
{
    std::string_view bytes;
    std::size_t length = 0;
    if (!fitsInt(data) || !scanString(data, bytes, length))
        return false;
    text.assign(cutAtZero(bytes));
    consumed = static_cast<int>(length);
    return true;
}

bool readInteger(std::string_view data, int &value, int &consumed)
{
    std::string_view digits;
    std::size_t length = 0;
    if (!fitsInt(data) || !scanInteger(data, digits, length))
        return false;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative || (!digits.empty() && digits[0] == '+'))
        digits.remove_prefix(1);
    long long number = 0;
    if (!leadingNumber(digits, negative, number))
        return false;
    value = static_cast<int>(number);
    consumed = static_cast<int>(length);
    return true;
}

bool parseList(std::string_view data, std::vector<std::string> &items, int &consumed)
{
    if (classifyNext(data) != ElementKind::List || !fitsInt(data))
        return false;
    items.clear();
    std::size_t length = 0;
    bool closed = false;
    const bool ok = scanContainer(data, false, 1, {nullptr, &items}, length, closed);
    consumed = static_cast<int>(length);
    return ok;
}

bool indexDictionary(std::string_view data, DictionaryIndex &index, int &consumed)
{
    index = {};
    consumed = 0;
    if (classifyNext(data) != ElementKind::Dictionary || !fitsInt(data))
        return false;
    // A first walk counts the pairs so the offsets take exactly the room they need.
    std::size_t pairs = 0;
    std::size_t length = 0;
    bool closed = false;
    scanContainer(data, true, 1, {nullptr, nullptr, nullptr, &pairs}, length, closed);
    index.valueEnds.reserve(pairs);
    const bool ok =
        scanContainer(data, true, 1, {nullptr, nullptr, &index, nullptr}, length, closed);
    consumed = static_cast<int>(length);
    return ok;
}

bool parseDictionary(std::string_view data, std::vector<std::string> &keys,
                     std::vector<std::string> &values, int &consumed)
{
    if (classifyNext(data) != ElementKind::Dictionary || !fitsInt(data))
        return false;
    keys.clear();
    values.clear();
    std::size_t length = 0;
    bool closed = false;
    const bool ok = scanContainer(data, true, 1, {&keys, &values}, length, closed);
    consumed = static_cast<int>(length);
    return ok;
}

}  // namespace btseeker::torrent
