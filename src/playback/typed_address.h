#pragma once
// What the open-address dialog does with the text the user typed.

#include "playback/playback_state.h"

#include <string_view>

namespace btseeker::playback {

enum class TypedAddressAction {
    LookUpMagnet,  // pendingInfoHash is set: run the file-list lookup
    OpenAddress,   // playAddress is set: open it as it stands
};

// A text that begins with exactly "magnet:?xt=urn:btih:" (letter case included) gives
// its hash, the text after its last ":", to pendingInfoHash; any other text, empty or
// not, becomes playAddress unchanged.
TypedAddressAction takeTypedAddress(PlaybackState &state, std::string_view typed);

}  // namespace btseeker::playback
