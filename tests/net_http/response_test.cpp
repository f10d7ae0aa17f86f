// Bodies, redirects, response headers and cookies, against a cpp-httplib
// server and, where exact response bytes matter, a raw loopback server.
//
// Cookies the process store keeps are sent to every loopback port, so the
// store-filling routes live under /cookies and /store, and no other test
// fetches a path there without passing its own cookies.

#include "loopback_http.h"
#include "raw_server.h"

#include "net/http_fetch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace net = btseeker::net;

namespace {

class HttpFetchResponse : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.running()); }
    std::string url(const std::string &path) const { return m_server.url(path); }

    LoopbackHttp m_server;
};

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST_F(HttpFetchResponse, BodyOfEachMethod)
{
    std::string kib(1024, '\0');
    for (std::size_t i = 0; i < kib.size(); ++i) {
        kib[i] = static_cast<char>('a' + i % 26);
    }
    struct Case {
        const char *path;
        int method;
        const char *postText;
        std::string body;
    };
    const Case cases[] = {
        {"/text", net::Get, "", "hello"},
        {"/kib", net::Get, "", kib},  // exactly one read chunk
        {"/echo", net::Post, "a=1&b=2", "POST a=1&b=2"},
        {"/text", net::Head, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + std::to_string(c.method));
        std::string headers;
        net::FetchOptions options;
        options.method = c.method;
        options.postText = c.postText;
        options.responseHeaders = &headers;
        EXPECT_EQ(net::httpFetch(url(c.path), options), c.body);
        EXPECT_TRUE(startsWith(headers, "HTTP/1.1 200 OK\r\n")) << headers;
        EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
        if (c.method == net::Head) {
            EXPECT_NE(headers.find("\r\nContent-Length: 5\r\n"), std::string::npos) << headers;
        }
    }
}

TEST_F(HttpFetchResponse, RedirectsFollowedUnlessNoRedirect)
{
    const std::string from = url("/redirect?to=/text");
    std::string headers;
    net::FetchOptions options;
    options.responseHeaders = &headers;
    EXPECT_EQ(net::httpFetch(from, options), "hello");
    EXPECT_TRUE(startsWith(headers, "HTTP/1.1 200 OK\r\n")) << headers;

    options.noRedirect = true;
    EXPECT_EQ(net::httpFetch(from, options), "moved");
    EXPECT_TRUE(startsWith(headers, "HTTP/1.1 302 Found\r\n")) << headers;
    EXPECT_NE(headers.find("\r\nLocation: /text\r\n"), std::string::npos) << headers;

    // A POST sent on by 302 becomes a GET, as browsers do.
    options = {};
    options.method = net::Post;
    options.postText = "x=1";
    EXPECT_EQ(net::httpFetch(url("/redirect?to=/text"), options), "hello");
}

TEST_F(HttpFetchResponse, RedirectToAnotherOriginDropsTheCookieLine)
{
    RawServer other([](const std::string &) {
        return "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nlanded";
    });
    std::string cookies = "a=1";
    net::FetchOptions options;
    options.sendCookies = &cookies;
    EXPECT_EQ(net::httpFetch(url("/redirect?to=http://" + other.base() + "/landed"), options),
              "landed");
    const std::string request = other.takeRequest();
    EXPECT_TRUE(startsWith(request, "GET /landed HTTP/1.1\r\n")) << request;
    EXPECT_EQ(request.find("Cookie"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nReferer: "), std::string::npos) << request;
}

TEST_F(HttpFetchResponse, ReceivedCookiesAndMerge)
{
    struct Case {
        const char *name;
        std::string query;         // c=... parameters, one per Set-Cookie line (cpp-httplib
                                   // drops a repeated parameter, hence two spellings)
        const char *sendCookies;   // null: omitted
        std::string received;
        std::string merged;
    };
    const Case cases[] = {
        {"attributes dropped", "c=s%3D1%3B%20path%3D%2Fcookies", nullptr, "s=1", ""},
        {"two lines", "c=a%3D1%3B%20path%3D%2Fcookies&c=b%3D2", nullptr, "a=1; b=2", ""},
        {"server replaces and deletes", "c=b%3D3&c=a%3Ddeleted", "a=1; b=2", "b=3;a=deleted",
         "b=3"},
        {"caller's others stay after", "c=a%3D2%3B%20path%3D%2Fcookies", "x=9; a=1", "a=2",
         "a=2; x=9"},
        {"spaces removed, repeats dropped", "c=n%3D1&c=n%3d1", "o = 1; o=1", "n=1;n=1",
         "n=1; o=1"},
        {"nothing set", "", "a=1", "", "a=1"},
        {"empty cookies passed", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string headers;
        std::string received = "stale";
        std::string cookies = c.sendCookies ? c.sendCookies : "";
        net::FetchOptions options;
        options.responseHeaders = &headers;
        options.receivedCookies = &received;
        options.sendCookies = c.sendCookies ? &cookies : nullptr;
        EXPECT_EQ(net::httpFetch(url("/cookies/set?" + c.query), options), "set");
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(cookies, c.merged);
        if (!c.query.empty()) {  // the server wrote "set-cookie"
            EXPECT_NE(headers.find("\r\nSet-Cookie: "), std::string::npos) << headers;
            EXPECT_EQ(headers.find("set-cookie"), std::string::npos) << headers;
        }
    }
}

TEST_F(HttpFetchResponse, ProcessCookieStoreUnlessCookiesArePassed)
{
    EXPECT_EQ(net::httpFetch(url("/store/set?c=kept%3D1%3B%20Path%3D%2Fstore")), "set");
    EXPECT_EQ(net::httpFetch(url("/store/echo")), "kept=1");

    std::string none;
    net::FetchOptions options;
    options.sendCookies = &none;
    EXPECT_EQ(net::httpFetch(url("/store/echo"), options), "none");

    std::string own = "own=1";
    options.sendCookies = &own;
    EXPECT_EQ(net::httpFetch(url("/store/echo"), options), "own=1");

    // A Cookie line in the extra headers also keeps the store out: no second line.
    std::string extra = "Cookie: mine=2";
    options = {};
    options.extraHeaders = &extra;
    EXPECT_EQ(net::httpFetch(url("/store/echo"), options), "mine=2");
}

TEST_F(HttpFetchResponse, ThreadsShareTheCookieStore)
{
    constexpr int threads = 8;
    std::vector<std::string> echoes(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            const std::string name = "t" + std::to_string(i);
            for (int round = 0; round < 5; ++round) {
                net::httpFetch(url("/store/set?c=" + name + "%3D" + std::to_string(round) +
                                   "%3B%20Path%3D%2Fstore"));
            }
            echoes[i] = net::httpFetch(url("/store/echo"));
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    for (int i = 0; i < threads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(echoes[i].find("t" + std::to_string(i) + "=4"), std::string::npos) << echoes[i];
    }
}

TEST(HttpFetchResponseHeaders, KeptUpTo4999BytesElseDroppedWithTheirCookies)
{
    // The platform's buffer holds 5000 bytes including a terminating NUL.
    for (const std::size_t blockLength : {std::size_t{4999}, std::size_t{5000}}) {
        SCOPED_TRACE(blockLength);
        const std::string start = "HTTP/1.1 200 OK\r\nSet-Cookie: s=1\r\nX-Pad: ";
        const std::string end = "\r\nContent-Length: 2\r\n\r\n";
        const std::string block =
            start + std::string(blockLength - start.size() - end.size(), 'p') + end;
        RawServer server([&](const std::string &) { return block + "ok"; });
        std::string headers = "stale";
        std::string received = "stale";
        std::string cookies = "a=1";
        net::FetchOptions options;
        options.responseHeaders = &headers;
        options.receivedCookies = &received;
        options.sendCookies = &cookies;
        EXPECT_EQ(net::httpFetch("http://" + server.base() + "/pad", options), "ok");
        const bool fits = blockLength < 5000;
        EXPECT_EQ(headers, fits ? block : "");
        EXPECT_EQ(received, fits ? "s=1" : "");
        EXPECT_EQ(cookies, fits ? "s=1; a=1" : "a=1");
    }
}
