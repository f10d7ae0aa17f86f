#include "playback/file_list.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace btseeker::playback {

namespace {

// The decimal integer the text starts with (leading spaces, optional sign), saturating
// at the 64-bit range; 0 when it does not start with a number.
std::int64_t toInteger64(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t limit = negative ? kMax + 1 : kMax;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (!negative)
        return static_cast<std::int64_t>(value);
    return value == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                             : -static_cast<std::int64_t>(value);
}

// Two decimals, half away from zero; the 1e-12 keeps values such as 1.005 from
// falling to the lower neighbour through their binary form.
double roundTwoDecimals(double value)
{
    const double magnitude = std::trunc(std::fabs(value) * 100.0 + 0.5 + 1e-12) / 100.0;
    return value < 0 && magnitude != 0 ? -magnitude : magnitude;
}

std::string withUnit(double value, const char *unit)
{
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.13g", roundTwoDecimals(value));
    return std::string(digits) + unit;
}

}  // namespace

std::string formatSize(std::string_view bytesText)
{
    const double k = static_cast<double>(toInteger64(bytesText)) / 1024.0;
    if (k - 1024.0 < -1e-7)
        return withUnit(k, "K");
    const double m = k / 1024.0;
    if (m - 1024.0 < -1e-7)
        return withUnit(m, "M");
    return withUnit(m / 1024.0, "G");
}

}  // namespace btseeker::playback
