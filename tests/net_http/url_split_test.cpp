#include "net/charset.h"
#include "net/http_fetch.h"

#include <gtest/gtest.h>

namespace net = btseeker::net;

TEST(UrlSplit, HostPortAndPath)
{
    struct Case {
        const char *url;
        const char *host;
        const char *hostWithPort;
        int port;
        const char *path;
    };
    const Case cases[] = {
        {"example.org/a", "example.org", "example.org", 80, "/a"},
        {"https://Host:8443", "host", "host:8443", 8443, "/"},
        {"HTTPS://Example.ORG/x", "example.org", "example.org", 443, "/x"},
        {"http://host/p?q=1#f", "host", "host", 80, "/p?q=1#f"},
        {"HTTP://Mixed.Case:8080/A/b?C=D", "mixed.case", "mixed.case:8080", 8080, "/A/b?C=D"},
        // hosts that also occur in the scheme
        {"http://h/x", "h", "h", 80, "/x"},
        {"http://tp/y?h=1", "tp", "tp", 80, "/y?h=1"},
        {"https://s/z", "s", "s", 443, "/z"},
        {"http://t:81/q", "t", "t:81", 81, "/q"},
        {"p/x", "p", "p", 80, "/x"},
        // a host followed by "?" without a "/" keeps the query in the host
        {"http://host?q=1", "host?q=1", "host?q=1", 80, "/"},
        {"http://host:/a", "host", "host:", 0, "/a"},
        // IPv6 literals keep their brackets, with or without a port
        {"http://[::1]:34195/x", "[::1]", "[::1]:34195", 34195, "/x"},
        {"http://[::1]/x", "[::1]", "[::1]", 80, "/x"},
        {"https://[FE80::A]", "[fe80::a]", "[fe80::a]", 443, "/"},
        {"[::1]:8080", "[::1]", "[::1]:8080", 8080, "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(net::urlHost(c.url), c.host);
        EXPECT_EQ(net::urlHost(c.url, true), c.hostWithPort);
        EXPECT_EQ(net::urlPort(c.url), c.port);
        EXPECT_EQ(net::urlPath(c.url), c.path);
    }
}

TEST(TextBetween, MarkersStartAndCase)
{
    namespace charset = btseeker::charset;
    struct Case {
        std::string text, left, right;
        int start;
        bool ignoreCase;
        std::string expected;
    };
    const std::string quote = charset::gbk("#引号");
    const Case cases[] = {
        {"User-Agent: X\r\nAccept: a", "User-Agent:", "\r\n", 1, false, " X"},
        {"a[1]b[2]", "[", "]", 1, false, "1"},
        {"a[1]b[2]", "[", "]", 4, false, "2"},
        {"a[1]b[2]", "[", "]", 0, false, "1"},
        {"a[1]b[2]", "{", "]", 1, false, ""},
        {"a[1]b[2", "b[", "]", 1, false, ""},
        {"[]", "[", "]", 1, false, ""},
        {"Set-Cookie: s=1; path=/", "set-cookie:", ";", 1, false, ""},
        {"Set-Cookie: s=1; path=/", "set-cookie:", ";", 1, true, " s=1"},
        {"<a href=\"/x\">", "href=" + quote, quote, 1, false, "/x"},
        // the right marker is searched after the left one, not from the start
        {"x]a[1]", "[", "]", 1, false, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + " | " + c.left + " | " + c.right);
        EXPECT_EQ(net::textBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected);
    }
}
