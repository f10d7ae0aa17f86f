#include "search/host_list.h"

#include <gtest/gtest.h>

namespace btseeker::search {
namespace {

using Hosts = std::vector<std::string>;

TEST(HostListTest, PiecesBetweenStars)
{
    struct Case {
        std::string body;
        Hosts hosts;
    } cases[] = {
        {"*a.example*b.example*c.example*d.example*",
         {"a.example", "b.example", "c.example", "d.example"}},
        {"before*a*b*c*d*after", {"a", "b", "c", "d"}},
        {"*127.0.0.1:8080*127.0.0.1:8081*", {"127.0.0.1:8080", "127.0.0.1:8081"}},
        {"*a**b*", {"a", "", "b"}},  // positions stay those of the sources
        {"*a*", {"a"}},
        {"a*", {}},
        {"*", {}},
        {"no stars", {}},
        {"", {}},
        {std::string("*a*b*\0c*d*", 10), {"a", "b"}},  // the body ends at a NUL
        // What no host name holds or is longer than one can be counts as no host.
        {"*a\nsource: 9 fake.example: delivered*b*", {"", "b"}},
        {"*" + std::string(253, 'h') + "*" + std::string(254, 'h') + "*",
         {std::string(253, 'h'), ""}},
        {"*a b*a\x1b[2J*\xe7\xbd\x91.cn*a:*a:123456*:80*", {"", "", "", "", "", ""}},
        {"*[::1]:8080*[::1]*[fe80::1%eth0]*[::1*", {"[::1]:8080", "[::1]", "", ""}},
        {"*Host_1.example:65535*", {"Host_1.example:65535"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(parseHostList(c.body), c.hosts);
    }
}

TEST(HostListTest, FetchedFromTheMakersHost)
{
    std::vector<std::string> asked;
    const FetchFunction fetch = [&](const std::string &url, const std::atomic<bool> *, net::FetchReport *) {
        asked.push_back(url);
        return std::string("x*h1*h2*\r\n");
    };
    EXPECT_EQ(fetchSourceHosts("maker.test:81", fetch), (Hosts{"h1", "h2"}));
    EXPECT_EQ(asked, (Hosts{"http://maker.test:81/soft/btseeker/yqdz.asp"}));

    EXPECT_TRUE(fetchSourceHosts("", fetch).empty());
    EXPECT_EQ(asked.size(), 1u);

    const FetchFunction failing = [](const std::string &, const std::atomic<bool> *, net::FetchReport *) {
        return std::string();
    };
    EXPECT_TRUE(fetchSourceHosts("maker.test", failing).empty());
}

}  // namespace
}  // namespace btseeker::search
