#pragma once
// One HTTP exchange over libcurl, redirects included, sending exactly the
// header lines it is given (plus the Host, User-Agent and Content-Length lines
// HTTP needs). Redirects are followed here rather than by libcurl because the
// first request target is sent verbatim (fragment included), which libcurl
// would repeat on every hop.

#include "net/http_fetch.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::net::detail {

struct TransferRequest {
    std::string url;     // absolute; its path scopes the cookies
    std::string target;  // first request target, sent as it is
    int method = Get;
    std::string body;  // sent with POST
    std::vector<std::string> headerLines;
    std::string userAgent;  // used when no line is a User-Agent line
    std::string proxy;      // "host:port"; empty: direct
    bool followRedirects = true;
    bool useCookieStore = false;  // the process's cookie store, else no cookie engine
    FetchLimits limits;
    const std::atomic<bool> *cancel = nullptr;
    std::size_t maxHeaderBytes = 0;  // a longer final header block is dropped
};

struct TransferResult {
    bool complete = false;  // the final response arrived whole within the limits
    std::string body;       // the final response's body, whole or as far as it arrived
                            // (empty when cancelled or when no final response began)
    std::string headers;    // raw block of the last response, lines ended by "\r\n"
    long status = 0;        // of the last response; 0 when none arrived
    std::string reason;     // empty when complete; else what went wrong, in plain words
};

// "http://host" or "https://host", with ":port" unless it is the default (0 means
// the default); empty when libcurl would not take origin + target as a URL of
// exactly that host.
std::string checkedOrigin(bool secure, const std::string &host, int port,
                          const std::string &target);

// Every byte outside the URL character set (spaces, controls, bytes of 0x80 and
// above, "<>\"\\^`{|}") as %XX; "%" and the reserved characters stay.
std::string encodeUrlBytes(std::string_view url);

// True when the line is a header of that name (ASCII letters in any case).
bool isHeaderLine(std::string_view line, std::string_view name);

TransferResult performTransfer(const TransferRequest &request);

}  // namespace btseeker::net::detail
