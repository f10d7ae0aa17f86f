#include "playback/playback_state.h"

namespace btseeker::playback {

void finishOpen(PlaybackState &state, OpenEnd end)
{
    state.openPending = false;
    if (end == OpenEnd::Failed)
        state.lookupBusy = true;
    else if (end == OpenEnd::Closed)
        state.lookupBusy = false;
}

void abandonOnlinePlay(PlaybackState &state)
{
    state.lookupBusy = false;
    state.openPending = false;
}

}  // namespace btseeker::playback
