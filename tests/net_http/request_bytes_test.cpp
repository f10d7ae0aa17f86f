// The exact bytes httpFetch puts on the wire, seen by a raw loopback server.

#include "raw_server.h"

#include "net/http_fetch.h"

#include <gtest/gtest.h>

#include <regex>

namespace net = btseeker::net;

namespace {

const std::string kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
const std::string kDefaultTail =
    "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

std::string withBase(std::string text, const std::string &base)
{
    return std::regex_replace(text, std::regex("\\$"), base);
}

std::string okResponse(const std::string &)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
}

}  // namespace

TEST(HttpFetchRequest, SendsTheBuiltHeaderBlockExactly)
{
    RawServer server(okResponse);
    ASSERT_GT(server.port(), 0);
    const std::string bigBody(1024 * 1024 + 1, 'b');

    // "$" stands for 127.0.0.1:port. Expected head: request line, Host, the
    // lines libcurl adds, the block, then the body's Content-Length.
    struct Case {
        const char *name = "";
        std::string url = {};
        int method = net::Get;
        std::string extra = {};
        const char *sendCookies = nullptr;
        std::string postText = {};
        bool viaProxy = false;
        std::string requestLine = {};
        std::string host = "$";
        std::string curlLines = {};  // between Host and the block
        std::string block = {};
        std::string curlTail = {};   // after the block
        std::string sentBody = {};
        std::string result = "ok";
    };
    const Case cases[] = {
        {.name = "defaults",
         .url = "http://$/a",
         .requestLine = "GET /a HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/a" + kDefaultTail},
        {.name = "agent and accept given",
         .url = "http://$/a",
         .extra = "User-Agent: X\r\nAccept: text/html",
         .requestLine = "GET /a HTTP/1.1",
         .block = "User-Agent: X\r\nAccept: text/html\r\nReferer: http://$/a" + kDefaultTail},
        {.name = "agent on the last line",
         .url = "http://$/a",
         .extra = "Accept: a\r\nUser-Agent: Y",
         .requestLine = "GET /a HTTP/1.1",
         .block = "Accept: a\r\nUser-Agent: Y\r\nReferer: http://$/a" + kDefaultTail},
        {.name = "lower-case accept gets a second one",
         .url = "http://$/a",
         .extra = "accept: text/html",
         .requestLine = "GET /a HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "accept: text/html\r\nAccept: */*\r\nReferer: http://$/a" + kDefaultTail},
        {.name = "all defaults given",
         .url = "http://$/a",
         .extra = "Accept: a\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t",
         .requestLine = "GET /a HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: a\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t"},
        {.name = "no scheme",
         .url = "$/a",
         .requestLine = "GET /a HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: $/a" + kDefaultTail},
        {.name = "query and fragment unchanged",
         .url = "http://$/p?q=1#f",
         .requestLine = "GET /p?q=1#f HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/p?q=1#f" + kDefaultTail},
        {.name = "method 7 is a GET",
         .url = "http://$/m",
         .method = 7,
         .postText = "ignored",
         .requestLine = "GET /m HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/m" + kDefaultTail},
        {.name = "cookies passed",
         .url = "http://$/a",
         .sendCookies = "a=1; b=2",
         .requestLine = "GET /a HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/a" + kDefaultTail + "\r\nCookie: a=1; b=2"},
        {.name = "post",
         .url = "http://$/form",
         .method = net::Post,
         .postText = "a=1&b=2",
         .requestLine = "POST /form HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/form" + kDefaultTail,
         .curlTail = "Content-Length: 7\r\n",
         .sentBody = "a=1&b=2"},
        {.name = "large post without Expect",
         .url = "http://$/big",
         .method = net::Post,
         .postText = bigBody,
         .requestLine = "POST /big HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/big" + kDefaultTail,
         .curlTail = "Content-Length: 1048577\r\n",
         .sentBody = bigBody},
        {.name = "head sends no body",
         .url = "http://$/h",
         .method = net::Head,
         .postText = "q=1",
         .requestLine = "HEAD /h HTTP/1.1",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\n",
         .block = "Accept: */*\r\nReferer: http://$/h" + kDefaultTail,
         .result = ""},
        {.name = "through a proxy",
         .url = "http://fetch.test/p?x=1",
         .viaProxy = true,
         .requestLine = "GET http://fetch.test/p?x=1 HTTP/1.1",
         .host = "fetch.test",
         .curlLines = "User-Agent: " + kDefaultAgent + "\r\nProxy-Connection: Keep-Alive\r\n",
         .block = "Accept: */*\r\nReferer: http://fetch.test/p?x=1" + kDefaultTail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = server.base();
        std::string extra = c.extra;
        std::string cookies = c.sendCookies ? c.sendCookies : "";
        net::FetchOptions options;
        options.method = c.method;
        options.postText = c.postText;
        options.extraHeaders = &extra;
        options.sendCookies = c.sendCookies ? &cookies : nullptr;
        options.proxy = c.viaProxy ? base : "";

        EXPECT_EQ(net::httpFetch(withBase(c.url, base), options), c.result);
        const std::string request = server.takeRequest();
        const std::size_t headEnd = request.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << request;
        EXPECT_EQ(request.substr(0, headEnd + 4),
                  c.requestLine + "\r\nHost: " + withBase(c.host, base) + "\r\n" +
                      withBase(c.curlLines, base) + withBase(c.block, base) + "\r\n" +
                      c.curlTail + "\r\n");
        EXPECT_TRUE(request.substr(headEnd + 4) == c.sentBody) << "body differs";
        EXPECT_EQ(extra, withBase(c.block, base));  // the caller's variable holds the block
    }
}

TEST(HttpFetchRequest, PostBytesAreFilledFromPostTextOnlyWhenEmpty)
{
    RawServer server(okResponse);
    const std::string url = "http://" + server.base() + "/form";
    struct Case {
        std::string postBytes, postText, sent;
    };
    const Case cases[] = {
        {"", "a=1&b=2", "a=1&b=2"},
        {"xyz", "ignored", "xyz"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.postText);
        std::string bytes = c.postBytes;
        net::FetchOptions options;
        options.method = net::Post;
        options.postText = c.postText;
        options.postBytes = &bytes;
        EXPECT_EQ(net::httpFetch(url, options), "ok");
        EXPECT_EQ(bytes, c.sent);
        const std::string request = server.takeRequest();
        EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), c.sent);
        EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(c.sent.size()) + "\r\n"),
                  std::string::npos);
    }
}
