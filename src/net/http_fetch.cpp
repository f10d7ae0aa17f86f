#include "net/http_fetch.h"

#include "net/curl_transfer.h"
#include "net/http_cookies.h"
#include "net/text.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace btseeker::net {
namespace {

const char *const kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
// The platform's header buffer; the block and its terminating NUL must fit.
constexpr std::size_t kResponseHeaderBuffer = 5000;

std::mutex g_limitsMutex;
FetchLimits g_limits;

bool contains(const std::string &block, const char *sought)
{
    return text::find(block, sought) > 0;
}

// The agent named by a "User-Agent:" line of the extra headers, else the default.
std::string userAgentFor(const std::string &extraHeaders)
{
    if (text::find(extraHeaders, "User-Agent:", 1, {.ignoreCase = true}) < 0) {
        return kDefaultUserAgent;
    }
    std::string agent = text::trim(textBetween(extraHeaders, "User-Agent:", "\r\n"));
    if (agent.empty()) {
        const int colon = text::find(extraHeaders, ":");
        agent = text::trim(
            text::middle(extraHeaders, colon + 1, static_cast<int>(extraHeaders.size())));
    }
    // One header value: a line break would start a header of its own.
    return agent.substr(0, agent.find_first_of("\r\n"));
}

std::string headerBlock(std::string block, const std::string &url, const std::string *cookies)
{
    if (block.empty()) {
        block = "Accept: */*";
    } else if (!contains(block, "Accept:")) {
        block += "\r\nAccept: */*";
    }
    if (!contains(block, "Referer:")) {
        block += "\r\nReferer: " + url;
    }
    if (!contains(block, "Accept-Language:")) {
        block += "\r\nAccept-Language: zh-cn";
    }
    if (!contains(block, "Content-Type:")) {
        block += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    if (cookies && !cookies->empty()) {
        block += "\r\nCookie: " + *cookies;
    }
    return block;
}

bool hasControlBytes(const std::string &url)
{
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Spaces would break the request line; everything else goes out as written.
std::string requestTarget(const std::string &path)
{
    return text::replace(path, " ", "%20", {.stepping = text::Stepping::Bytes});
}

}  // namespace

void setFetchLimits(const FetchLimits &limits)
{
    const FetchLimits defaults;
    FetchLimits checked = limits;
    if (checked.connectTimeoutSeconds < 1) {
        checked.connectTimeoutSeconds = defaults.connectTimeoutSeconds;
    }
    if (checked.requestTimeoutSeconds < 1) {
        checked.requestTimeoutSeconds = defaults.requestTimeoutSeconds;
    }
    if (checked.maxBodyBytes < 1) {
        checked.maxBodyBytes = defaults.maxBodyBytes;
    }
    std::lock_guard lock(g_limitsMutex);
    g_limits = checked;
}

FetchLimits fetchLimits()
{
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

namespace {

std::string fetch(const std::string &url, const FetchOptions &options, FetchReport &report)
{
    const int method = options.method >= Get && options.method <= Head ? options.method : Get;
    const bool secure = text::toLower(text::left(url, 5)) == "https";
    const std::string extra = options.extraHeaders ? *options.extraHeaders : std::string();

    detail::TransferRequest request;
    request.userAgent = userAgentFor(extra);
    const std::string target = requestTarget(urlPath(url));
    const std::string origin =
        hasControlBytes(url) ? std::string()
                             : detail::checkedOrigin(secure, urlHost(url), urlPort(url), target);
    if (origin.empty()) {
        report.reason = "bad address";
        return {};  // no connection could be opened; nothing is rewritten
    }
    request.url = origin + target;
    // A proxy needs the absolute form.
    request.target = options.proxy.empty() || secure ? target : request.url;

    const std::string block = headerBlock(extra, url, options.sendCookies);
    if (options.extraHeaders) {
        *options.extraHeaders = block;
    }
    if (method != Get) {
        std::string bytes = options.postBytes ? *options.postBytes : std::string();
        if (bytes.empty()) {
            bytes = options.postText;
        }
        if (options.postBytes) {
            *options.postBytes = bytes;
        }
        if (method == Post) {
            request.body = std::move(bytes);
        }
    }
    request.method = method;
    request.headerLines = text::split(block, "\r\n");
    request.proxy = options.proxy;
    request.followRedirects = !options.noRedirect;
    // Cookies passed by the caller replace the process's store for this call.
    request.useCookieStore = !options.sendCookies
                             && std::none_of(request.headerLines.begin(), request.headerLines.end(),
                                             [](const std::string &line) {
                                                 return detail::isHeaderLine(line, "Cookie");
                                             });
    request.limits = fetchLimits();
    request.cancel = options.cancel;
    request.maxHeaderBytes = kResponseHeaderBuffer - 1;

    detail::TransferResult result = detail::performTransfer(request);

    const std::string headers = detail::responseHeaderBlock(result.headers);
    if (options.responseHeaders) {
        *options.responseHeaders = headers;
    }
    std::string received = detail::cookiesOf(headers);
    if (options.sendCookies) {
        detail::mergeCookies(*options.sendCookies, received);
    }
    if (options.receivedCookies) {
        *options.receivedCookies = received;
    }
    report.httpStatus = result.status;
    report.reason = std::move(result.reason);
    if (result.complete && result.status >= 400) {
        report.reason = "server answered " + std::to_string(result.status);
    }
    return std::move(result.body);
}

}  // namespace

std::string httpFetch(const std::string &url, const FetchOptions &options)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    FetchReport report;
    std::string body = fetch(url, options, report);
    if (options.report) {
        report.bytes = static_cast<long long>(body.size());
        report.milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        *options.report = std::move(report);
    }
    return body;
}

}  // namespace btseeker::net
