#pragma once
// The playback state the main window owns: what the file-list lookup and the address
// resolution hand each other and the player's status updater reads. All texts are GBK.
//
// Plain values without a lock: the functions that change them are meant for the UI
// thread; the workers (runFileListLookup, resolveAddress) read only their arguments and
// report through their results. The two busy flags have writers of one kind only: the
// begin and finish functions of a lookup (file_list.h), of a resolution
// (address_resolution.h) and of an open (below); whoever shows the state reads them.

#include <string>

namespace btseeker::playback {

struct PlaybackState {
    // File-list lookup
    std::string lookupHash;     // the info hash being looked up
    int currentEntryRow = 0;    // 0-based row of the file list that is (to be) played
    bool lookupBusy = false;    // a lookup or a resolution runs
    bool openPending = false;   // an open has been asked for and not yet established
    std::string entryNameText;  // fields of the last entry read
    std::string entryIndexText;
    std::string entrySizeText;

    // Address resolution
    std::string playAddress;   // what the engine opens: stream URL, local path or typed URL
    std::string streamCookie;  // from the address service; empty until a resolution succeeds
};

// How an open asked of the engine ended.
enum class OpenEnd {
    Established,  // a medium is open: nothing is pending any more
    Failed,       // nothing is pending; the failure text stays until the next closing
    Closed,       // the engine closed: nothing is pending or busy
};
void finishOpen(PlaybackState &state, OpenEnd end);

// A lookup or resolution under way is given up for another opening: nothing is pending
// or busy any more.
void abandonOnlinePlay(PlaybackState &state);

}  // namespace btseeker::playback
