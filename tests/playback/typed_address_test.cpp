#include "playback/typed_address.h"

#include <gtest/gtest.h>

#include <string>

namespace btseeker::playback {
namespace {

TEST(TypedAddress, ExactMagnetPrefixHandsTheLinksHashToTheLookup)
{
    const std::string hash = "0123456789abcdef0123456789ABCDEF01234567";
    struct Case {
        std::string typed;
        TypedAddressAction action;
        std::string text;
    };
    const std::string link = "magnet:?xt=urn:btih:" + hash;
    const Case cases[] = {
        {link, TypedAddressAction::LookUpMagnet, hash},
        {link + "&dn=a:b", TypedAddressAction::LookUpMagnet, hash},
        {link + "&dn=x&tr=udp://tracker.test:1337", TypedAddressAction::LookUpMagnet, hash},
        {"magnet:?xt=urn:btih:ABC123", TypedAddressAction::LookUpMagnet, "ABC123"},
        {"MAGNET:?xt=urn:btih:" + hash, TypedAddressAction::OpenAddress, "MAGNET:?xt=urn:btih:" + hash},
        {"magnet:?xt=urn:BTIH:" + hash, TypedAddressAction::OpenAddress, "magnet:?xt=urn:BTIH:" + hash},
        {" " + link, TypedAddressAction::OpenAddress, " " + link},
        {"http://example.test/a.mp4", TypedAddressAction::OpenAddress, "http://example.test/a.mp4"},
        {"", TypedAddressAction::OpenAddress, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const TypedAddress read = readTypedAddress(c.typed);
        EXPECT_EQ(read.action, c.action);
        EXPECT_EQ(read.text, c.text);
    }
}

}  // namespace
}  // namespace btseeker::playback
