#include "net/http_cookies.h"

#include "net/http_fetch.h"
#include "net/text.h"

#include <algorithm>
#include <vector>

namespace btseeker::net::detail {
namespace {

constexpr text::FindOptions kPageBytes{.ignoreCase = false, .stepping = text::Stepping::Bytes};

std::string dropLastTwo(const std::string &text)
{
    return text::left(text, static_cast<int>(text.size()) - 2);
}

std::string cookieName(const std::string &item)
{
    const int equals = text::find(item, "=");
    return text::trim(equals > 0 ? text::left(item, equals - 1) : item);
}

bool hasCookieNamed(const std::vector<std::string> &items, const std::string &name)
{
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string &item) { return cookieName(item) == name; });
}

}  // namespace

std::string responseHeaderBlock(const std::string &rawHeaders)
{
    return text::replace(rawHeaders, "Set-Cookie", "Set-Cookie",
                         {.caseSensitive = false, .stepping = text::Stepping::Bytes});
}

std::string cookiesOf(const std::string &responseHeaders)
{
    std::string cookies;
    for (const std::string &line :
         text::split(responseHeaders, "\r\n", -1, text::Stepping::Bytes)) {
        if (text::find(line, "Set-Cookie", 1, kPageBytes) < 0) {
            continue;
        }
        if (text::find(line, ";", 1, kPageBytes) > 0) {
            cookies += text::trim(textBetween(line, "Set-Cookie:", ";"));
        } else {
            cookies += text::trim(
                text::replace(line, "Set-Cookie:", "",
                              {.caseSensitive = false, .stepping = text::Stepping::Bytes}));
        }
        cookies += "; ";
    }
    return dropLastTwo(cookies);
}

void mergeCookies(std::string &sendCookies, std::string &receivedCookies)
{
    sendCookies = text::removeSpaces(sendCookies);
    receivedCookies = text::removeSpaces(receivedCookies);
    std::vector<std::string> items = text::split(receivedCookies, ";");
    for (const std::string &old : text::split(sendCookies, ";")) {
        if (!hasCookieNamed(items, cookieName(old))) {
            items.push_back(old);
        }
    }
    std::string merged;
    for (const std::string &item : items) {
        if (text::right(item, 8) != "=deleted") {
            merged += item + "; ";
        }
    }
    std::vector<std::string> unique;
    for (std::string &item : text::split(dropLastTwo(merged), "; ")) {
        if (std::find(unique.begin(), unique.end(), item) == unique.end()) {
            unique.push_back(std::move(item));
        }
    }
    sendCookies.clear();
    for (const std::string &item : unique) {
        sendCookies += (sendCookies.empty() ? "" : "; ") + item;
    }
}

}  // namespace btseeker::net::detail
