#include "fake_fetch.h"
#include "net/charset.h"
#include "playback/address_resolution.h"

#include <gtest/gtest.h>

#include <string>

namespace btseeker::playback {
namespace {

using charset::gbk;

constexpr const char *kPassPhrase = "1234567abcde";
constexpr const char *kHash = "2AA85CAF4F88816FF7221C108D909077D7EBCB79";
// RC4("1234567abcde", kHash + "&kltvv=kltvv"), worked out independently of this code.
constexpr const char *kRequestCode =
    "2689A998D5CEA46D7A7DB70BEF17A1F1B469EE9A8DB820900518CE1277DF16F932AB82495CA9216B4872D6D8"
    "27CD41C8909DDF7D";
// RC4("1234567abcde", "http://127.0.0.1:8080/stream/abc/0")
constexpr const char *kStreamHex =
    "7CBC9CD0DAA2CA1A7C0CA103F916B986C866EC908CD462D44F39964F618E43AD59AC";
constexpr const char *kStreamUrl = "http://127.0.0.1:8080/stream/abc/0";

TEST(AddressRequest, CodeIsTheEncryptedHashAndRowsDifferOnlyInTheIndex)
{
    EXPECT_EQ(addressRequestCode(kHash, kPassPhrase), kRequestCode);
    EXPECT_EQ(addressRequestUrl("addr.test", kRequestCode, "0"),
              std::string("http://addr.test/app/20.php?url=") + kRequestCode + "&u=0");
    EXPECT_EQ(addressRequestUrl("addr.test", kRequestCode, "3"),
              std::string("http://addr.test/app/20.php?url=") + kRequestCode + "&u=3");
    EXPECT_EQ(addressRequestUrl("addr.test", "C0DE", "1&u=2"),
              "http://addr.test/app/20.php?url=C0DE&u=1%26u%3D2");
    EXPECT_EQ(addressRequestUrl("", kRequestCode, "0"), "");
}

TEST(AddressRequest, RowIndexIsTheTextBeforeTheFirstSpace)
{
    EXPECT_EQ(entryIndexOfRow("12 " + gbk("片名 第1集.mp4") + " 1.5K"), "12");
    EXPECT_EQ(entryIndexOfRow("7"), "7");
    EXPECT_EQ(entryIndexOfRow(" name"), "");
}

TEST(AddressHex, PairsOfDigitsInEitherCaseAndQuirksKept)
{
    struct Case {
        const char *hex;
        std::string bytes;
    };
    const Case cases[] = {
        {"4a4B", "JK"},
        {"414", "A"},            // an odd last digit is ignored
        {"", ""},
        {"G0", "\xE0"},          // not rejected: a wrong byte
        {"00ff", std::string("\0\xFF", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(decodeAddressHex(c.hex), c.bytes);
    }
}

TEST(AddressAnswer, CookieAndDecryptedAddressOrNothingUsable)
{
    const std::string good = std::string("cookie&V4LU3&curl&") + kStreamHex + "&kltvv";
    struct Case {
        const char *name;
        std::string answer;
        bool ok;
        const char *cookie;
    };
    const Case cases[] = {
        {"plain", good, true, "V4LU3"},
        {"surrounded", "result&0&" + good + "\r\n", true, "V4LU3"},
        {"lower-case hex",
         "cookie&V&curl&7cbc9cd0daa2ca1a7c0ca103f916b986c866ec908cd462d44f39964f618e43ad59ac&kltvv",
         true, "V"},
        {"no answer", "", false, ""},
        {"no cookie marker", std::string("curl&") + kStreamHex + "&kltvv", false, ""},
        {"empty cookie", std::string("cookie&&curl&") + kStreamHex + "&kltvv", false, ""},
        {"cookie never ends", "cookie&V4LU3", false, ""},
        {"cookie with a line break", std::string("cookie&a\r\nX: y&curl&") + kStreamHex + "&kltvv",
         false, ""},
        {"cookie with a separator", std::string("cookie&a; b=c&curl&") + kStreamHex + "&kltvv",
         false, ""},
        {"no address", "cookie&V4LU3&curl&&kltvv", false, "V4LU3"},
        {"text ends at a NUL",
         std::string("cookie&V4LU3&\0", 14) + "curl&" + kStreamHex + "&kltvv", false, ""},
        // RC4 of "file:///etc/passwd": only web streams are taken.
        {"local path", "cookie&V4LU3&curl&72A184C5DAA2CA042B4FEC1CA747E4C4853A&kltvv", false,
         "V4LU3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AddressAnswer parsed = parseAddressAnswer(c.answer, kPassPhrase);
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(parsed.cookie, c.cookie);
        EXPECT_EQ(parsed.address, c.ok ? kStreamUrl : "");
    }
}

TEST(AddressAnswer, AddressIsConvertedFromUtf8ToGbk)
{
    // RC4("1234567abcde", "http://127.0.0.1/视频.mp4")
    const AddressAnswer parsed = parseAddressAnswer(
        "cookie&c&curl&7CBC9CD0DAA2CA1A7C0CA103F916B986DDB67B2E5559808E502CC3&kltvv", kPassPhrase);
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.address, "http://127.0.0.1/" + gbk("视频") + ".mp4");
}

class PlayEntryTest : public ::testing::Test {
protected:
    PlayEntryTest()
    {
        settings.addressHost = "addr.test";
        settings.addressPassPhrase = kPassPhrase;
        settings.engineGuid = "{11111111-2222-3333-4444-555555555555}";
        state.lookupHash = kHash;
    }

    std::string requestUrl(const char *index) const
    {
        return std::string("http://addr.test/app/20.php?url=") + kRequestCode + "&u=" + index;
    }

    // playEntry as the player runs it; true when the engine is to open playAddress.
    bool playEntry(int row, const std::string &firstColumn, const std::string &secondColumn = {})
    {
        if (beginPlayEntry(state, row, firstColumn, secondColumn) == PlayEntryStep::OpenLocal)
            return true;
        last = resolveAddress(state.lookupHash, state.entryIndexText, settings, services.fetch());
        return finishPlayEntry(state, last);
    }

    config::Settings settings;
    PlaybackState state;
    FakeFetch services;
    Resolution last;
};

TEST_F(PlayEntryTest, ResolvedRowOpensTheStreamWithItsCookie)
{
    services.answers[requestUrl("3")] = std::string("cookie&C00K1E&curl&") + kStreamHex + "&kltvv";
    ASSERT_TRUE(playEntry(2, "3 a.mp4 1.5K"));
    EXPECT_EQ(services.asked, std::vector<std::string>{requestUrl("3")});
    EXPECT_EQ(state.currentEntryRow, 2);
    EXPECT_EQ(state.entryIndexText, "3");
    EXPECT_EQ(state.streamCookie, "C00K1E");
    EXPECT_EQ(state.playAddress, kStreamUrl);

    const EngineOpen open = engineOpen(state, settings);
    EXPECT_EQ(open.guidConfig, settings.engineGuid);
    EXPECT_EQ(open.cookieConfig, "FTN5K=C00K1E");
    EXPECT_EQ(open.address, kStreamUrl);
}

TEST_F(PlayEntryTest, LocalRowOpensItsPathWithoutARequest)
{
    ASSERT_TRUE(playEntry(1, "clip.mp4", "/home/user/clip.mp4"));
    EXPECT_TRUE(services.asked.empty());
    EXPECT_EQ(state.playAddress, "/home/user/clip.mp4");
    EXPECT_EQ(state.currentEntryRow, 1);
}

TEST_F(PlayEntryTest, FailedResolutionSkipsTheOpenAndKeepsNoStaleCookie)
{
    state.playAddress = "http://earlier.test/stream";
    state.streamCookie = "OLD";
    state.lookupBusy = false;
    EXPECT_FALSE(playEntry(0, "0 a.mp4 1K"));  // the service gives no answer
    EXPECT_FALSE(state.openPending);  // the open ended, failed
    ASSERT_TRUE(last.failure);
    EXPECT_EQ(last.failure->text, gbk("解析失败：请重试或换个资源播放"));
    EXPECT_EQ(last.failure->caption, gbk("解析错误"));
    EXPECT_EQ(state.playAddress, "http://earlier.test/stream");
    EXPECT_TRUE(state.streamCookie.empty());
    EXPECT_TRUE(state.lookupBusy);

    settings.addressHost.clear();  // no service configured: nothing is asked
    services.asked.clear();
    EXPECT_FALSE(playEntry(0, "0 a.mp4 1K"));
    EXPECT_TRUE(services.asked.empty());
    EXPECT_TRUE(last.failure);
}

}  // namespace
}  // namespace btseeker::playback
