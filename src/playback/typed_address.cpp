#include "playback/typed_address.h"

#include "torrent/magnet.h"

namespace btseeker::playback {

TypedAddressAction takeTypedAddress(PlaybackState &state, std::string_view typed)
{
    if (torrent::isMagnetLink(typed)) {
        state.pendingInfoHash = torrent::infoHashFromMagnet(typed);
        return TypedAddressAction::LookUpMagnet;
    }
    state.playAddress = std::string(typed);
    return TypedAddressAction::OpenAddress;
}

}  // namespace btseeker::playback
