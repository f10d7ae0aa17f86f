#include "net/charset.h"

#include <gtest/gtest.h>

namespace btseeker::charset {
namespace {

const std::string kZhongGbk = "\xD6\xD0";      // 中
const std::string kZhongUtf8 = "\xE4\xB8\xAD";  // 中

TEST(Charset, ConvertsBothWays)
{
    EXPECT_EQ(utf8ToGbk(kZhongUtf8 + "a"), kZhongGbk + "a");
    EXPECT_EQ(gbkToUtf8(kZhongGbk), kZhongUtf8);
    EXPECT_EQ(convertCharset(kZhongUtf8, "UTF-8", "GBK"), kZhongGbk);
    EXPECT_EQ(gbk("中"), kZhongGbk);
    EXPECT_EQ(utf8ToGbk(""), "");
    // Characters outside GBK survive a round trip (GB18030 loses nothing).
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(gbkToUtf8(utf8ToGbk(emoji)), emoji);
}

TEST(Charset, InvalidInputIsReplacedNotDropped)
{
    EXPECT_EQ(utf8ToGbk("a\xFF" "b"), "a?b");
    EXPECT_EQ(utf8ToGbk("a\xE4\xB8"), "a??");
}

TEST(PercentDecode, Rules)
{
    struct Case {
        std::string text;
        bool toGbk;
        std::string expected;
    } cases[] = {
        {"%E4%B8%AD%20a", true, kZhongGbk + " a"},
        {"%e4%b8%ad", true, kZhongGbk},
        {"plain", true, "plain"},
        {"%41%", false, "A"},      // "%" at the very end reads as a 0 byte: nothing added
        {"%41%4", false, "A@"},    // missing low digit reads as 0
        {"%00x", false, "x"},
        {"%G1", false, std::string(1, static_cast<char>((-2 * 16 + 1) & 0xFF))},
        {kZhongUtf8 + "%41", true, kZhongGbk + "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentDecode(c.text, c.toGbk), c.expected);
    }
}

TEST(PercentEncode, EveryByte)
{
    EXPECT_EQ(percentEncodeAll("abc"), "%61%62%63");
    EXPECT_EQ(percentEncodeAll(" "), "%20");
    EXPECT_EQ(percentEncodeAll(kZhongUtf8), "%E4%B8%AD");
}

}  // namespace
}  // namespace btseeker::charset
