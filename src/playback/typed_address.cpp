#include "playback/typed_address.h"

#include "torrent/magnet.h"

namespace btseeker::playback {

TypedAddress readTypedAddress(std::string_view typed)
{
    if (torrent::isMagnetLink(typed))
        return {TypedAddressAction::LookUpMagnet, torrent::readMagnetHash(typed).hash};
    return {TypedAddressAction::OpenAddress, std::string(typed)};
}

}  // namespace btseeker::playback
