// Failures end in an empty body, within the limits, and never hang.

#include "fetch_limits_guard.h"
#include "loopback_http.h"
#include "raw_server.h"

#include "net/http_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace net = btseeker::net;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(HttpFetchLimits, NonPositiveLimitsFallBackToTheDefaults)
{
    ScopedFetchLimits limits({.connectTimeoutSeconds = 0,
                              .requestTimeoutSeconds = -1,
                              .maxBodyBytes = 0});
    const net::FetchLimits now = net::fetchLimits();
    EXPECT_EQ(now.connectTimeoutSeconds, 10);
    EXPECT_EQ(now.requestTimeoutSeconds, 30);
    EXPECT_EQ(now.maxBodyBytes, 64LL * 1024 * 1024);
}

TEST(HttpFetchLimits, ServerThatNeverAnswersTimesOut)
{
    ScopedFetchLimits limits({.connectTimeoutSeconds = 1, .requestTimeoutSeconds = 1});
    RawServer silent;
    for (const char *scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        std::string headers = "stale";
        net::FetchOptions options;
        options.responseHeaders = &headers;
        const auto start = Clock::now();
        EXPECT_EQ(net::httpFetch(std::string(scheme) + "://" + silent.base() + "/", options), "");
        EXPECT_LT(secondsSince(start), 8.0);  // several times the limit; the default is 30
        EXPECT_EQ(headers, "");
        const std::string received = silent.takeRequest();
        ASSERT_FALSE(received.empty());
        // https really speaks TLS: the first record is a handshake (0x16).
        EXPECT_EQ(received[0], scheme == std::string("https") ? '\x16' : 'G');
    }
}

TEST(HttpFetchLimits, CancelEndsTheFetchPromptly)
{
    RawServer silent;
    std::atomic<bool> cancel{false};
    net::FetchOptions options;
    options.cancel = &cancel;
    std::thread canceller([&] {
        silent.takeRequest(std::chrono::seconds(10));  // the fetch is under way
        cancel = true;
    });
    const auto start = Clock::now();
    EXPECT_EQ(net::httpFetch("http://" + silent.base() + "/", options), "");
    EXPECT_LT(secondsSince(start), 8.0);  // the request time-out is 30 s
    canceller.join();

    // Already set: nothing is fetched.
    LoopbackHttp server;
    ASSERT_TRUE(server.running());
    EXPECT_EQ(net::httpFetch(server.url("/text"), options), "");
}

TEST(HttpFetchLimits, BodyCap)
{
    constexpr long long cap = 64 * 1024;
    ScopedFetchLimits limits({.maxBodyBytes = cap});
    LoopbackHttp server;
    ASSERT_TRUE(server.running());
    // Past the cap the first cap bytes are kept.
    struct Case {
        std::string path;
        char byte;           // the body's bytes
        const char *reason;
    };
    const Case cases[] = {
        {"/sized?n=" + std::to_string(cap), 's', ""},
        {"/sized?n=" + std::to_string(cap + 1), 's', "over the body cap"},  // Content-Length
        {"/endless", 'e', "over the body cap"},  // chunked, never ends by itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::string headers;
        net::FetchReport report;
        net::FetchOptions options;
        options.responseHeaders = &headers;
        options.report = &report;
        const auto start = Clock::now();
        EXPECT_EQ(net::httpFetch(server.url(c.path), options), std::string(cap, c.byte));
        EXPECT_LT(secondsSince(start), 8.0);  // "/endless" without the cap: 30 s
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_EQ(report.bytes, cap);
        EXPECT_EQ(report.httpStatus, 200);
        // The headers that arrived are still reported.
        EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
    }
}

TEST(HttpFetchLimits, RefusedConnectionStillBuildsTheBlockAndMergesCookies)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
    std::string extra;
    std::string headers = "stale";
    std::string received = "stale";
    std::string cookies = "a = 1";
    net::FetchOptions options;
    options.extraHeaders = &extra;
    options.responseHeaders = &headers;
    options.receivedCookies = &received;
    options.sendCookies = &cookies;
    EXPECT_EQ(net::httpFetch(url, options), "");
    EXPECT_EQ(extra, "Accept: */*\r\nReferer: " + url +
                         "\r\nAccept-Language: zh-cn\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nCookie: a = 1");
    EXPECT_EQ(headers, "");
    EXPECT_EQ(received, "");
    EXPECT_EQ(cookies, "a=1");
}

TEST(HttpFetchLimits, UnusableUrlRewritesNothing)
{
    for (const char *url : {"http://bad\r\nhost/", "http:///nohost", "http://h:99999/"}) {
        SCOPED_TRACE(url);
        std::string extra = "X: 1";
        std::string headers = "stale";
        std::string bytes;
        net::FetchOptions options;
        options.method = net::Post;
        options.postText = "p";
        options.extraHeaders = &extra;
        options.responseHeaders = &headers;
        options.postBytes = &bytes;
        EXPECT_EQ(net::httpFetch(url, options), "");
        EXPECT_EQ(extra, "X: 1");
        EXPECT_EQ(headers, "stale");
        EXPECT_EQ(bytes, "");
    }
}
