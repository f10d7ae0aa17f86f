// The response-header and cookie handling of httpFetch. Input: the caller's
// cookie text up to the first "\n", then the raw response header block.

#include "fuzz_check.h"
#include "net/http_cookies.h"
#include "net/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace btseeker;

// No "set-cookie" in any letter case other than "Set-Cookie".
bool setCookieNamesNormalised(const std::string &block)
{
    const text::FindOptions anyCase{.ignoreCase = true, .stepping = text::Stepping::Bytes};
    for (int at = text::find(block, "Set-Cookie", 1, anyCase); at > 0;
         at = text::find(block, "Set-Cookie", at + 1, anyCase)) {
        if (block.compare(static_cast<std::size_t>(at - 1), 10, "Set-Cookie") != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    std::string sendCookies(input.substr(0, newline == std::string_view::npos ? 0 : newline));
    const std::string raw(newline == std::string_view::npos ? input : input.substr(newline + 1));

    const std::string headers = net::detail::responseHeaderBlock(raw);
    FUZZ_CHECK(headers.size() == raw.size());
    FUZZ_CHECK(setCookieNamesNormalised(headers));
    std::string received = net::detail::cookiesOf(headers);
    net::detail::mergeCookies(sendCookies, received);

    // The merge holds each item once, none of them deleted.
    const std::vector<std::string> items = text::split(sendCookies, "; ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        FUZZ_CHECK(!items[i].ends_with("=deleted"));
        FUZZ_CHECK(
            std::find(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(), items[i])
            == items.end());
    }
    return 0;
}
