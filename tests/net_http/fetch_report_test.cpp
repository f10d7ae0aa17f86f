// What a fetch reports besides the body, and the bodies it keeps when the
// exchange goes wrong part way, on raw loopback servers (IPv4 and IPv6).

#include "fetch_limits_guard.h"
#include "loopback_http.h"
#include "raw_server.h"

#include "net/http_fetch.h"

#include <gtest/gtest.h>

namespace net = btseeker::net;

namespace {

struct Fetched {
    std::string body;
    net::FetchReport report;
};

Fetched fetchWithReport(const std::string &url)
{
    Fetched fetched;
    net::FetchOptions options;
    options.report = &fetched.report;
    fetched.body = net::httpFetch(url, options);
    return fetched;
}

}  // namespace

TEST(HttpFetchReport, StatusBytesAndReasonOfEachEnding)
{
    struct Case {
        const char *name;
        std::string response;  // sent, then the server closes
        std::string body;
        long status;
        std::string reason;
    };
    const Case cases[] = {
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd", "abcd", 200, ""},
        {"closed before Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd",
         "abcd", 200, "cut short after 4 bytes"},
        {"chunked, ends early",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n3\r\nef", "abcdef",
         200, "cut short after 6 bytes"},
        {"chunked, bad chunk size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\nzz\r\nmore",
         "abcd", 200, "cut short after 4 bytes"},
        {"error status with a page", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\npage",
         "page", 404, "server answered 404"},
        {"closed before the head ended", "HTTP/1.1 200 OK\r\nContent-Le", "", 200,
         "cut short in the response head"},
        {"closed at once", "", "", 0, "closed without an answer"},
        {"redirect elsewhere than http", "HTTP/1.1 302 Found\r\nLocation: ftp://h/x\r\n\r\n",
         "", 302, "redirect refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server([&](const std::string &) { return c.response; });
        const Fetched fetched = fetchWithReport("http://" + server.base() + "/p");
        EXPECT_EQ(fetched.body, c.body);
        EXPECT_EQ(fetched.report.httpStatus, c.status);
        EXPECT_EQ(fetched.report.reason, c.reason);
        EXPECT_EQ(fetched.report.bytes, static_cast<long long>(c.body.size()));
        EXPECT_GE(fetched.report.milliseconds, 0);
    }
}

TEST(HttpFetchReport, RefusedTimedOutAndUnusable)
{
    ScopedFetchLimits limits({.connectTimeoutSeconds = 1, .requestTimeoutSeconds = 1});
    RawServer silent;
    const struct {
        std::string url;
        const char *reason;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", "refused"},
        {"http://" + silent.base() + "/", "time-out after 1 s"},
        {"http://h:99999/", "bad address"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const Fetched fetched = fetchWithReport(c.url);
        EXPECT_EQ(fetched.body, "");
        EXPECT_EQ(fetched.report.httpStatus, 0);
        EXPECT_EQ(fetched.report.reason, c.reason);
    }
}

TEST(HttpFetchReport, PlainHttpWhereTlsWasExpected)
{
    // The server answers the handshake with a 400; the default limits leave a slow
    // handshake (sanitizers, load) time to fail on its own.
    LoopbackHttp plain;
    ASSERT_TRUE(plain.running());
    const Fetched fetched =
        fetchWithReport("https://127.0.0.1:" + std::to_string(plain.port()) + "/");
    EXPECT_EQ(fetched.body, "");
    EXPECT_EQ(fetched.report.reason, "TLS error");
}

TEST(HttpFetchReport, IPv6LiteralHostsAndRedirects)
{
    RawServer v6([](const std::string &request) {
        if (request.starts_with("GET /hop "))
            return std::string("HTTP/1.1 302 Found\r\nLocation: /landed\r\n\r\n");
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nv6");
    }, true);
    ASSERT_EQ(v6.base().rfind("[::1]:", 0), 0u);
    EXPECT_EQ(fetchWithReport("http://" + v6.base() + "/direct").body, "v6");
    EXPECT_TRUE(v6.takeRequest().starts_with("GET /direct HTTP/1.1\r\n"));
    EXPECT_EQ(fetchWithReport("http://" + v6.base() + "/hop").body, "v6");
    EXPECT_TRUE(v6.takeRequest().starts_with("GET /hop HTTP/1.1\r\n"));
    const std::string landed = v6.takeRequest();
    EXPECT_TRUE(landed.starts_with("GET /landed HTTP/1.1\r\n")) << landed;
    EXPECT_NE(landed.find("\r\nHost: " + v6.base() + "\r\n"), std::string::npos) << landed;

    // An absolute Location naming the IPv6 host.
    RawServer v4([&](const std::string &) {
        return "HTTP/1.1 301 Moved\r\nLocation: http://" + v6.base() + "/from-v4\r\n\r\n";
    });
    EXPECT_EQ(fetchWithReport("http://" + v4.base() + "/").body, "v6");
    EXPECT_TRUE(v6.takeRequest().starts_with("GET /from-v4 HTTP/1.1\r\n"));
}

TEST(HttpFetchReport, RedirectLocationWithRawBytesIsEncodedAndFollowed)
{
    // Raw space, quote and UTF-8 bytes are encoded; an existing "%20" stays.
    const std::string location = "/hop/x y\"\xE4\xB8\xAD?q=a b%20c";
    const std::string sent = "GET /hop/x%20y%22%E4%B8%AD?q=a%20b%20c HTTP/1.1\r\n";
    for (const bool absolute : {true, false}) {
        SCOPED_TRACE(absolute ? "absolute" : "relative");
        int port = 0;
        RawServer server([&](const std::string &request) {
            if (request.starts_with("GET /hop/"))
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            const std::string prefix =
                absolute ? "http://127.0.0.1:" + std::to_string(port) : std::string();
            // White space around the value is not part of it.
            return "HTTP/1.1 302 Found\r\nLocation:\t " + prefix + location + " \r\n\r\n";
        });
        port = server.port();
        const Fetched fetched = fetchWithReport("http://" + server.base() + "/start");
        EXPECT_EQ(fetched.body, "ok");
        EXPECT_EQ(fetched.report.reason, "");
        server.takeRequest();
        const std::string second = server.takeRequest();
        EXPECT_TRUE(second.starts_with(sent)) << second;
    }
}
