// The text primitives every scraper stands on, against plain reference
// searches. Input: a control byte (letter case, stepping), a start byte, a
// length byte for the sought text, the sought text, then the searched text.

#include "fuzz_check.h"
#include "net/text.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace btseeker;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameAt(std::string_view text, std::size_t at, std::string_view sought, bool ignoreCase)
{
    if (at + sought.size() > text.size())
        return false;
    for (std::size_t i = 0; i < sought.size(); ++i) {
        const char a = text[at + i];
        const char b = sought[i];
        if (ignoreCase ? lower(a) != lower(b) : a != b)
            return false;
    }
    return true;
}

std::size_t step(std::string_view text, std::size_t at, text::Stepping stepping)
{
    return stepping == text::Stepping::Gbk && static_cast<unsigned char>(text[at]) >= 0x80 ? 2 : 1;
}

int referenceFind(std::string_view text, std::string_view sought, int start,
                  text::FindOptions options)
{
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (sought.empty())
        return from < text.size() ? 1 : -1;
    for (std::size_t i = from; i < text.size(); i += step(text, i, options.stepping)) {
        if (sameAt(text, i, sought, options.ignoreCase))
            return static_cast<int>(i) + 1;
    }
    return -1;
}

int referenceFindBackwards(std::string_view text, std::string_view sought, std::optional<int> start,
                           text::FindOptions options)
{
    std::size_t limit = text.size();
    if (start) {
        if (*start <= 1)
            return -1;
        limit = std::min(limit, static_cast<std::size_t>(*start) - 1);
    }
    if (sought.empty())
        return limit > 0 ? 1 : -1;
    int found = -1;
    for (std::size_t i = 0; i + sought.size() <= limit; i += step(text, i, options.stepping)) {
        if (sameAt(text, i, sought, options.ignoreCase))
            found = static_cast<int>(i) + 1;
    }
    return found;
}

int referenceToInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 10'000'000'000LL);
    value = negative ? -value : value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

bool asciiOnly(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const unsigned control = static_cast<unsigned char>(input[0]);
    const int start = static_cast<int>(static_cast<unsigned char>(input[1])) - 2;
    const std::size_t soughtLength =
        std::min<std::size_t>(static_cast<unsigned char>(input[2]) & 15u, size - 3);
    const std::string_view sought = input.substr(3, soughtLength);
    const std::string_view page = input.substr(3 + soughtLength);

    text::FindOptions options;
    options.ignoreCase = (control & 1u) != 0;
    options.stepping = (control & 2u) ? text::Stepping::Bytes : text::Stepping::Gbk;
    // Letter case is folded for ASCII only; the reference folds every byte of sought.
    const bool exact = !options.ignoreCase || asciiOnly(sought);

    const int found = text::find(page, sought, start, options);
    const int back = text::findBackwards(page, sought, start, options);
    const int last = text::findBackwards(page, sought, std::nullopt, options);
    if (exact) {
        FUZZ_CHECK(found == referenceFind(page, sought, start, options));
        FUZZ_CHECK(back == referenceFindBackwards(page, sought, start, options));
        FUZZ_CHECK(last == referenceFindBackwards(page, sought, std::nullopt, options));
    }

    text::ReplaceOptions replaceOptions;
    replaceOptions.caseSensitive = !options.ignoreCase;
    replaceOptions.start = start;
    replaceOptions.count = static_cast<int>(control >> 4) - 1;
    replaceOptions.stepping = options.stepping;
    const std::string same = text::replace(page, sought, sought, replaceOptions);
    FUZZ_CHECK(same.size() == page.size());
    if (!options.ignoreCase)
        FUZZ_CHECK(same == page);
    text::replace(page, sought, "<>", replaceOptions);

    FUZZ_CHECK(text::middle(page, start, static_cast<int>(soughtLength)).size() <= soughtLength);
    text::left(page, start);
    text::right(page, start);
    const std::string trimmed = text::trim(page);
    FUZZ_CHECK(trimmed.size() <= page.size() && text::trim(trimmed) == trimmed);
    FUZZ_CHECK(text::removeSpaces(page).size() <= page.size());
    FUZZ_CHECK(text::toInteger(page) == referenceToInteger(page));
    FUZZ_CHECK(text::cutAtNul(page).size() <= page.size());
    return 0;
}
