// Same torrent across rows: the two hash forms as the same 20 bytes, the groups and the
// details line of a group's first row.

#include "net/charset.h"
#include "search/same_torrent.h"

#include <gtest/gtest.h>

namespace btseeker::search {
namespace {

// 20 bytes as 40 hex digits and as 32 base32 digits (RFC 4648 alphabet).
constexpr const char *kHex = "c12fe1c06bba254a9dc9f519b335aa7c1367a88a";
constexpr const char *kBase32 = "YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK";

SearchResult row(const std::string &hash, int source)
{
    SearchResult result;
    result.title = "t";
    result.link = "magnet:?xt=urn:btih:" + hash;
    result.source = source;
    return result;
}

TEST(SameTorrent, BothHashFormsAreTheSameBytes)
{
    const auto hex = infoHashOfLink(std::string("magnet:?xt=urn:btih:") + kHex);
    ASSERT_TRUE(hex);
    const struct {
        std::string link;
        bool same;  // false: no hash, or another one
    } cases[] = {
        {std::string("MAGNET:?XT=URN:BTIH:") + kHex, true},  // any letter case
        {"magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&dn=x", true},
        {std::string("magnet:?xt=urn:btih:") + kBase32, true},
        {"magnet:?xt=urn:btih:yex6dqdlxisuvhoj6um3gnnkpqjwpkek", true},
        {"magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88b", false},
        {"magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a8", false},   // 38 digits
        {"magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a8zz", false}, // not hex
        {"magnet:?xt=urn:btih:YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKE1", false},         // not base32
        {"magnet:?xt=urn:btih:", false},
        {"http://example.org/x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        const auto hash = infoHashOfLink(c.link);
        EXPECT_EQ(hash && *hash == *hex, c.same);
    }
}

TEST(SameTorrent, GroupsNameTheirFirstRowAndTheOtherSources)
{
    const std::vector<SearchResult> results = {
        row(kHex, 1), row("AHASH", 1), row("00000000000000000000000000000000000000aa", 2),
        row(kBase32, 3), row("AHASH", 3), row(std::string(kHex).substr(0, 39) + "A", 4),
        row("00000000000000000000000000000000000000AA", 4),
    };
    // Rows without a hash of either form stay alone, even with equal texts.
    const std::vector<std::optional<int>> expected = {0, std::nullopt, 2, 0, std::nullopt,
                                                      0, 2};
    EXPECT_EQ(sameAsOf(results), expected);

    SameTorrentGroups groups;
    for (const SearchResult &result : results)
        groups.add(result);
    EXPECT_EQ(groups.sourcesOf(3), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(charset::gbkToUtf8(alsoListedLine(groups.sourcesOf(0), 1)),
              "\r\n\r\n同时收录于：来源 3、4");
    EXPECT_EQ(alsoListedLine(groups.sourcesOf(1), 1), "");
    EXPECT_EQ(alsoListedLine({2}, 2), "");  // the same source twice names no other
}

}  // namespace
}  // namespace btseeker::search
