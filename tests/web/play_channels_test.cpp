#include "maker_server.h"
#include "web/play_channels.h"

#include <gtest/gtest.h>

namespace btseeker::web {
namespace {

using Pieces = std::vector<std::string>;

TEST(ParsePlayChannels, SplitsAtStars)
{
    struct Case {
        std::string body;
        Pieces pieces;
    } cases[] = {
        {"a*b*c", {"a", "b", "c"}},
        {"*a*b", {"", "a", "b"}},
        {"a*b*", {"a", "b"}},
        {"a**b", {"a", "", "b"}},
        {"a", {"a"}},
        {"*", {""}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(parsePlayChannels(c.body), c.pieces);
    }
}

TEST(FetchPlayChannels, SplitsTheServedList)
{
    testing::MakerServer maker;
    maker.serve("/soft/btseeker/bftd.asp", "*http://p1/?u=*http://p2/?u=*");
    EXPECT_EQ(fetchPlayChannels(maker.host()), (Pieces{"", "http://p1/?u=", "http://p2/?u="}));
    EXPECT_EQ(fetchPlayChannels(testing::closedHost()), Pieces{});
}

}  // namespace
}  // namespace btseeker::web
