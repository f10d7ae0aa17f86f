#pragma once
// What the open-address dialog does with the text the user typed.

#include <string>
#include <string_view>

namespace btseeker::playback {

enum class TypedAddressAction {
    LookUpMagnet,  // run the file-list lookup of `text`, the link's hash
    OpenAddress,   // open `text`, the typed text, as it stands
};

struct TypedAddress {
    TypedAddressAction action = TypedAddressAction::OpenAddress;
    std::string text;
};

// A text that begins with exactly "magnet:?xt=urn:btih:" (letter case included) is
// looked up by its hash (torrent::readMagnetHash); any other text, empty or not, is
// opened unchanged.
TypedAddress readTypedAddress(std::string_view typed);

}  // namespace btseeker::playback
