#include "torrent/bencode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using btseeker::torrent::ElementKind;

namespace {

using Strings = std::vector<std::string>;

TEST(Bencode, ClassifyNextByFirstByte)
{
    const struct {
        std::string data;
        ElementKind kind;
    } cases[] = {
        {"d", ElementKind::Dictionary}, {"l", ElementKind::List},
        {"0", ElementKind::String},     {"9:", ElementKind::String},
        {"i1e", ElementKind::Integer},  {"e", ElementKind::End},
        {"x", ElementKind::Unknown},    {"D", ElementKind::Unknown},
        {"", ElementKind::Unknown},     {"\0"s, ElementKind::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(btseeker::torrent::classifyNext(c.data), c.kind);
    }
}

TEST(Bencode, ReadString)
{
    const struct {
        std::string data;
        bool ok;
        std::string text;
        int consumed;
    } cases[] = {
        {"4:spam", true, "spam", 6},
        {"4:spamXYZ", true, "spam", 6},
        {"0:", true, "", 2},
        {"5:a\0bcd"s, true, "a", 7},       // cut at the first zero byte
        {"x:abc", true, "", 2},            // no digits: length 0
        {"3x:abc", true, "abc", 6},        // leading digits only
        {"4:spa", false, "", 0},           // runs past the data
        {"spam", false, "", 0},            // no colon
        {"", false, "", 0},
        {"2147483647:abc", false, "", 0},  // fits 32 bits, not the data
        {"2147483648:abc", false, "", 0},  // does not fit 32 bits
        {"99999999999999999999999:x", false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        std::string text;
        int consumed = -1;
        ASSERT_EQ(btseeker::torrent::readString(c.data, text, consumed), c.ok);
        if (c.ok) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(consumed, c.consumed);
        }
    }
}

TEST(Bencode, ReadInteger)
{
    const struct {
        std::string data;
        bool ok;
        int value;
        int consumed;
    } cases[] = {
        {"i42e", true, 42, 4},
        {"i-7e", true, -7, 4},
        {"i0e", true, 0, 3},
        {"ie", true, 0, 2},
        {"i12xe", true, 12, 5},
        {"i2147483647e", true, 2147483647, 12},
        {"i-2147483648e", true, -2147483647 - 1, 13},
        {"i2147483648e", false, 0, 0},
        {"i-2147483649e", false, 0, 0},
        {"i5000000000e", false, 0, 0},
        {"i42", false, 0, 0},
        {"42e", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        int value = -99;
        int consumed = -1;
        ASSERT_EQ(btseeker::torrent::readInteger(c.data, value, consumed), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(consumed, c.consumed);
        }
    }
}

TEST(Bencode, ParseList)
{
    const struct {
        std::string data;
        bool ok;
        Strings items;
        int consumed;
    } cases[] = {
        {"le", true, {}, 2},
        {"l4:spami7ee", true, {"spam", "7"}, 11},
        {"lli1eed1:a1:beetrailing", true, {"i1e", "1:a1:b"}, 15},
        {"l4:spam", true, {"spam"}, 7},  // data ran out: still a list
        {"l", true, {}, 1},
        {"l4:spamxe", false, {"spam"}, 0},
        {"l9:spame", false, {}, 0},
        {"d1:ae", false, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        Strings items;
        int consumed = -1;
        ASSERT_EQ(btseeker::torrent::parseList(c.data, items, consumed), c.ok);
        EXPECT_EQ(items, c.items);
        if (c.ok) {
            EXPECT_EQ(consumed, c.consumed);
        }
    }
}

TEST(Bencode, ParseDictionary)
{
    const struct {
        std::string data;
        bool ok;
        Strings keys;
        Strings values;
        int consumed;
    } cases[] = {
        {"de", true, {}, {}, 2},
        {"d3:cow3:moo4:spami-3ee", true, {"cow", "spam"}, {"moo", "-3"}, 22},
        {"d1:ad1:bl1:cee1:z0:e", true, {"a", "z"}, {"1:bl1:ce", ""}, 20},
        {"d1:a1:b1:a1:ce", true, {"a", "a"}, {"b", "c"}, 14},  // duplicates kept
        {"d3:key", false, {"key"}, {}, 0},                      // key without value
        {"d3:keye", true, {"key"}, {}, 7},                      // "e" ends it instead
        {"d3:k\0x1:ve"s, true, {"k"}, {"v"}, 10},               // key cut at zero
        {"d1:ai5000000000ee", true, {"a"}, {"5000000000"}, 17},  // stored as its text
        {"d1:a1:b", true, {"a"}, {"b"}, 7},                     // never closes
        {"d1:ad1:b1:c", true, {"a"}, {"1:b1:c"}, 11},           // nested never closes
        {"d1:ad", true, {"a"}, {""}, 5},
        {"d1:ax1:be", false, {"a"}, {}, 0},
        {"dxe", false, {}, {}, 0},
        {"d1:a5:abce", false, {"a"}, {}, 0},
        {"d1:a1:bi3", false, {"a"}, {"b"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        Strings keys;
        Strings values;
        int consumed = -1;
        ASSERT_EQ(btseeker::torrent::parseDictionary(c.data, keys, values, consumed), c.ok);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(values, c.values);
        if (c.ok) {
            EXPECT_EQ(consumed, c.consumed);
        }
    }
}

TEST(Bencode, ParseDictionaryLeavesOutputsWhenNoDictionaryStarts)
{
    Strings keys{"old"};
    Strings values{"kept"};
    int consumed = 77;
    EXPECT_FALSE(btseeker::torrent::parseDictionary("l1:ae", keys, values, consumed));
    EXPECT_EQ(keys, Strings{"old"});
    EXPECT_EQ(values, Strings{"kept"});
    EXPECT_EQ(consumed, 77);
}

std::string nested(int levels)
{
    // A dictionary holding levels - 1 nested lists.
    return "d1:a" + std::string(levels - 1, 'l') + std::string(levels - 1, 'e') + "e";
}

TEST(Bencode, NestingIsBounded)
{
    const struct {
        int levels;
        bool ok;
    } cases[] = {
        {btseeker::torrent::kMaxNesting, true},
        {btseeker::torrent::kMaxNesting + 1, false},
        {1'000'000, false},  // would exhaust the stack if followed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.levels);
        const std::string data = nested(c.levels);
        Strings keys;
        Strings values;
        int consumed = 0;
        EXPECT_EQ(btseeker::torrent::parseDictionary(data, keys, values, consumed), c.ok);
        if (c.ok) {
            EXPECT_EQ(consumed, static_cast<int>(data.size()));
        }
    }
    // Lists alone, unterminated: the same bound.
    Strings items;
    int consumed = 0;
    EXPECT_FALSE(btseeker::torrent::parseList(std::string(100'000, 'l'), items, consumed));
}

}  // namespace
