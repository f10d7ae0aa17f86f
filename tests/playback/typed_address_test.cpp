#include "playback/typed_address.h"

#include <gtest/gtest.h>

#include <string>

namespace btseeker::playback {
namespace {

TEST(TypedAddress, ExactMagnetPrefixHandsTheHashAfterTheLastColonToTheLookup)
{
    const std::string hash = "0123456789abcdef0123456789ABCDEF01234567";
    struct Case {
        std::string typed;
        TypedAddressAction action;
        std::string pendingInfoHash;
    };
    const Case cases[] = {
        {"magnet:?xt=urn:btih:" + hash, TypedAddressAction::LookUpMagnet, hash},
        {"magnet:?xt=urn:btih:" + hash + "&dn=a:b", TypedAddressAction::LookUpMagnet, "b"},
        {"magnet:?xt=urn:btih:" + hash + "&dn=x", TypedAddressAction::LookUpMagnet,
         hash + "&dn=x"},
        {"MAGNET:?xt=urn:btih:" + hash, TypedAddressAction::OpenAddress, ""},
        {"magnet:?xt=urn:BTIH:" + hash, TypedAddressAction::OpenAddress, ""},
        {" magnet:?xt=urn:btih:" + hash, TypedAddressAction::OpenAddress, ""},
        {"http://example.test/a.mp4", TypedAddressAction::OpenAddress, ""},
        {"", TypedAddressAction::OpenAddress, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        PlaybackState state;
        EXPECT_EQ(takeTypedAddress(state, c.typed), c.action);
        EXPECT_EQ(state.pendingInfoHash, c.pendingInfoHash);
        EXPECT_EQ(state.playAddress,
                  c.action == TypedAddressAction::OpenAddress ? c.typed : std::string());
    }
}

}  // namespace
}  // namespace btseeker::playback
