#include "net/charset.h"
#include "net/http_fetch.h"
#include "net/text.h"

#include <algorithm>

namespace btseeker::net {
namespace {

// 1-based position where urlHost takes the authority from: after "https://"
// when the URL starts with it, else after the first "http://", else 1.
int authorityStart(const std::string &lowerUrl)
{
    if (text::left(lowerUrl, 8) == "https://") {
        return 9;
    }
    const int http = text::find(lowerUrl, "http://");
    return http > 0 ? http + 7 : 1;
}

// Position of the "]" closing an IPv6 literal at the start of an authority, else 0.
int bracketEnd(const std::string &authority)
{
    if (text::left(authority, 1) != "[") {
        return 0;
    }
    return std::max(text::find(authority, "]"), 0);
}

}  // namespace

std::string urlHost(const std::string &url, bool keepPort)
{
    std::string lower = text::toLower(url);
    if (text::right(lower, 1) != "/") {
        lower += "/";
    }
    std::string authority;
    if (text::left(lower, 8) == "https://") {
        authority = textBetween(lower, "https://", "/");
    } else {
        if (text::find(lower, "http://") < 0) {
            lower = "http://" + lower;
        }
        authority = textBetween(lower, "http://", "/");
    }
    if (!keepPort) {
        // An IPv6 literal keeps its brackets; the port starts after the "]".
        const int colon = text::find(authority, ":", bracketEnd(authority) + 1);
        if (colon > 0) {
            authority = text::left(authority, colon - 1);
        }
    }
    return authority;
}

int urlPort(const std::string &url)
{
    const std::string hostAndPort = urlHost(url, true);
    const int colon = text::findBackwards(hostAndPort, ":");
    if (colon > bracketEnd(hostAndPort)) {
        return text::toInteger(
            text::middle(hostAndPort, colon + 1, static_cast<int>(hostAndPort.size())));
    }
    return text::toLower(text::left(url, 5)) == "https" ? 443 : 80;
}

std::string urlPath(const std::string &url)
{
    // The host is looked for where urlHost found it, not from the start: a host
    // such as "h" or "tp" also occurs in the scheme.
    const int from = authorityStart(text::toLower(url));
    const int host = text::find(url, urlHost(url), from, {.ignoreCase = true});
    if (host < 0) {
        return "/";
    }
    const int slash = text::find(url, "/", host);
    return slash > 0 ? url.substr(static_cast<std::size_t>(slash - 1)) : std::string("/");
}

std::string textBetween(const std::string &text, const std::string &leftMarker,
                        const std::string &rightMarker, int start, bool ignoreCase)
{
    static const std::string quotePlaceholder = charset::gbk("#引号");
    const std::string left = text::replace(leftMarker, quotePlaceholder, "\"");
    const std::string right = text::replace(rightMarker, quotePlaceholder, "\"");
    const text::FindOptions options{.ignoreCase = ignoreCase};
    int from = text::find(text, left, start, options);
    if (from < 0) {
        return {};
    }
    from += static_cast<int>(left.size());
    const int to = text::find(text, right, from, options);
    if (to < 0) {
        return {};
    }
    return text::middle(text, from, to - from);
}

}  // namespace btseeker::net
