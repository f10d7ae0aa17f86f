#pragma once
// One blocking HTTP or HTTPS exchange over libcurl: default header block, user
// agent rule, optional cookies in and out, raw response headers, redirects,
// proxy. The body is what arrived (a body cut short or over the cap keeps its first
// bytes); callers that want to know what happened pass a FetchReport.

#include "net/fetch_limits.h"

#include <atomic>
#include <string>

namespace btseeker::net {

enum Method { Get = 0, Post = 1, Head = 2 };

// What one exchange came to.
struct FetchReport {
    long httpStatus = 0;         // of the final response; 0 when none arrived
    long long bytes = 0;         // body bytes returned
    long long milliseconds = 0;  // the whole call, redirects included
    // Empty when the body arrived whole; else in plain words: "refused",
    // "time-out after N s", "host not found", "cut short after N bytes", "over the
    // body cap", "TLS error" (with what was wrong with the server's certificate after
    // a colon, when that was it), "redirect refused", "cancelled", "bad address", ...
    // A whole body with an error status says "server answered N".
    std::string reason;
};

// Optional arguments of httpFetch. Pointer members are caller variables that the
// call reads and rewrites; a null pointer means the argument is omitted.
struct FetchOptions {
    int method = Get;                        // any value outside 0..2 sends a GET
    std::string postText;                    // body text when postBytes is empty
    std::string *sendCookies = nullptr;      // in/out: "a=1; b=2"; rewritten by the merge
    std::string *receivedCookies = nullptr;  // out: cookies the response set
    std::string *extraHeaders = nullptr;     // in/out: extra lines; on return the block sent
    std::string *responseHeaders = nullptr;  // out: raw response header block
    bool noRedirect = false;
    std::string *postBytes = nullptr;           // in/out: body bytes; filled from postText
                                                // for POST and HEAD (a HEAD sends no body)
    std::string proxy;                          // "host:port"; empty: direct connection
    const std::atomic<bool> *cancel = nullptr;  // set to true to end the exchange early
    FetchReport *report = nullptr;              // out: what happened
};

// Process-wide, safe to call from any thread; a number below 1 means its default.
void setFetchLimits(const FetchLimits &limits);
FetchLimits fetchLimits();

std::string httpFetch(const std::string &url, const FetchOptions &options = {});

// URL splitting used by httpFetch.
std::string urlHost(const std::string &url, bool keepPort = false);
int urlPort(const std::string &url);
std::string urlPath(const std::string &url);

// Text between two markers ("#引号" in a marker stands for a double quote);
// empty when either marker is missing.
std::string textBetween(const std::string &text, const std::string &leftMarker,
                        const std::string &rightMarker, int start = 1, bool ignoreCase = false);

}  // namespace btseeker::net
