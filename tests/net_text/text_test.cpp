#include "net/text.h"

#include <gtest/gtest.h>

namespace btseeker::text {
namespace {

TEST(TextFind, PositionsAndMisses)
{
    struct Case {
        const char *text;
        const char *sought;
        int start;
        bool ignoreCase;
        int expected;
    } cases[] = {
        {"abcb", "b", 3, false, 4},
        {"abcb", "b", 0, false, 2},
        {"abcb", "b", -5, false, 2},
        {"abcb", "x", 1, false, -1},
        {"abcb", "B", 1, false, -1},
        {"abcb", "B", 1, true, 2},
        {"abcb", "", 1, false, 1},
        {"abcb", "", 5, false, -1},
        {"", "", 1, false, -1},
        {"abcb", "cb", 1, false, 3},
        {"abcb", "cbx", 1, false, -1},
        {"abc", "b", 99, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.sought + " from " + std::to_string(c.start));
        EXPECT_EQ(find(c.text, c.sought, c.start, {c.ignoreCase, Stepping::Gbk}), c.expected);
        EXPECT_EQ(find(c.text, c.sought, c.start, {c.ignoreCase, Stepping::Bytes}), c.expected);
    }
}

TEST(TextFind, GbkSteppingSkipsTrailBytes)
{
    // One two-byte GBK character whose trail byte is 0x5C ("\").
    const std::string gbkText = "\xD5\x5C";
    EXPECT_EQ(find(gbkText, "\x5C"), -1);
    EXPECT_EQ(findBackwards(gbkText, "\x5C"), -1);
    EXPECT_EQ(split(gbkText, "\x5C").size(), 1u);
    EXPECT_EQ(replace(gbkText, "\x5C", "/"), gbkText);
    // In page text a one-byte marker right after a Chinese character is found.
    const std::string page = "\xE4\xB8\xAD>";
    EXPECT_EQ(findInPage(page, ">"), 4);
    EXPECT_EQ(find("\xD5\x5C\x5C", "\x5C"), 3);
    // Ignoring case never folds a trail byte: 0xB0 0x41 and 0xB0 0x61 are two characters.
    EXPECT_EQ(find("\xB0\x61", "\xB0\x41", 1, {true, Stepping::Gbk}), -1);
    EXPECT_EQ(find("x\xB0\x41Y", "\xB0\x41y", 1, {true, Stepping::Gbk}), 2);
}

TEST(TextFind, Backwards)
{
    EXPECT_EQ(findBackwards("abcb", "b", 4), 2);
    EXPECT_EQ(findBackwards("abcb", "b"), 4);
    EXPECT_EQ(findBackwards("abcb", "b", 1), -1);
    EXPECT_EQ(findBackwards("abcb", "b", 0), -1);
    EXPECT_EQ(findBackwards("abcb", "cb", 5), 3);
    EXPECT_EQ(findBackwards("abcb", "cb", 4), -1);  // would end at byte 4
    EXPECT_EQ(findBackwards("aBcb", "b", 3, {true, Stepping::Bytes}), 2);
    EXPECT_EQ(findBackwardsInPage("title=\"x\" title=\"y\"&", "title=\"", 20), 11);
    EXPECT_EQ(findBackwards("abcb", "b", 100), 4);
}

TEST(TextPieces, MiddleLeftRight)
{
    EXPECT_EQ(middle("abc", 2, 5), "bc");
    EXPECT_EQ(middle("abc", 4, 1), "");
    EXPECT_EQ(middle("abc", 1, 0), "");
    EXPECT_EQ(middle("abc", 1, -3), "");
    EXPECT_EQ(middle("abc", -1, 2), "");
    EXPECT_EQ(left("abc", 2), "ab");
    EXPECT_EQ(left("abc", 9), "abc");
    EXPECT_EQ(left("abc", 0), "");
    EXPECT_EQ(right("abc", 2), "bc");
    EXPECT_EQ(right("abc", 9), "abc");
    EXPECT_EQ(right("abc", -1), "");
}

TEST(TextReplace, Rules)
{
    EXPECT_EQ(replace("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(replace("a-b-c", "-"), "abc");
    EXPECT_EQ(replace("aaa", "a", "aa"), "aaaaaa");  // inserted text is not rescanned
    EXPECT_EQ(replace("xAx", "a", "b", {false}), "xbx");
    EXPECT_EQ(replace("xAx", "a", "b"), "xAx");
    EXPECT_EQ(replace("a-b-c-d", "-", "+", {true, 1, 2}), "a+b+c-d");
    EXPECT_EQ(replace("a-b-c-d", "-", "+", {true, 4, -1}), "a-b+c+d");
    EXPECT_EQ(replace("abc", "", "x"), "abc");
}

TEST(TextSplit, Rules)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(split("a;b;", ";"), (V{"a", "b"}));
    EXPECT_EQ(split(";a", ";"), (V{"", "a"}));
    EXPECT_EQ(split("a\r\n\r\nb", "\r\n"), (V{"a", "", "b"}));
    EXPECT_EQ(split("", ";"), V{});
    EXPECT_EQ(split("a;b;c", ";", 2), (V{"a", "b"}));
    EXPECT_EQ(split("abc", ";"), (V{"abc"}));
    EXPECT_EQ(split(";", ";"), (V{""}));
}

TEST(TextSpaces, TrimAndRemove)
{
    const std::string fullWidth = "\xA1\xA1";
    EXPECT_EQ(trim(fullWidth + "ab\t"), "ab\t");
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim(" " + fullWidth + " "), "");
    // A trail byte 0xA1 followed by a lead byte 0xA1 is no full-width space.
    EXPECT_EQ(trim("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
    EXPECT_EQ(trim("\xB0\xA1\xB0\xA1"), "\xB0\xA1\xB0\xA1");
    EXPECT_EQ(removeSpaces(" a " + fullWidth + "b "), "ab");
    EXPECT_EQ(removeSpaces("\xB0\xA1\xA1\xA1x"), "\xB0\xA1x");
}

TEST(TextNumbers, Conversions)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"231", 231}, {"  42abc", 42}, {"-7", -7}, {"+8", 8}, {"abc", 0}, {"", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"\t\r\n5", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toInteger(c.text), c.expected);
    }
    EXPECT_EQ(toText(-12), "-12");
    EXPECT_EQ(hexDigits(0), "0");
    EXPECT_EQ(hexDigits(10), "A");
    EXPECT_EQ(hexDigits(0x1F3), "1F3");
    EXPECT_EQ(character(0), "");
    EXPECT_EQ(character(65), "A");
    EXPECT_EQ(toLower("AbC\xC4"), "abc\xC4");
    EXPECT_EQ(toUpper("aBc"), "ABC");
    EXPECT_EQ(cutAtNul(std::string("ab\0cd", 5)), "ab");
}

}  // namespace
}  // namespace btseeker::text
