#pragma once
// The file list of a torrent, read from the video-on-demand service or, when that lists
// nothing, from its fallback service. Each entry becomes one row of the play list; the
// row text starts with the entry's index, which the address resolution sends on.
//
// Typical use from the UI:
//   hash = beginFileListLookup(state, readMagnetHash(link).hash);   // UI thread
//   outcome = runFileListLookup(hash, settings, fetch, appendRow, &cancel);
//   if (finishFileListLookup(state, outcome)) startPlayEntry();     // UI thread
//   else if (outcome.failure) holdLookupFailure(state), show the message, then the
//   search page, then finishFileListLookup(state, outcome).

#include "config/settings.h"
#include "playback/page_fetch.h"
#include "playback/playback_messages.h"
#include "playback/playback_state.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::playback {

// Entries each service is asked for; a longer answer is read up to this many.
inline constexpr int kVodEntryLimit = 1000;
inline constexpr int kFallbackEntryLimit = 999;

struct FileListRow {
    std::string index;  // entryIndexText
    std::string name;   // entryNameText (GBK)
    std::string size;   // entrySizeText; empty for rows of the fallback service
    std::string text;   // first-column text of the row
};

enum class FileListService { None, Vod, Fallback };

// "vod", "fallback", or "" for None.
const char *serviceName(FileListService service);

// Receives each row as soon as it is read, so that a long list fills visibly.
using RowSink = std::function<void(const FileListRow &row)>;

// Request addresses; empty when the host is not configured.
std::string vodListUrl(std::string_view host, std::string_view hash);
std::string fallbackListUrl(std::string_view host, std::string_view hash);

// The rows of a video-on-demand answer ("name", "index" and "file_size" fields, the name
// percent-encoded UTF-8). No rows when the answer lists nothing.
std::vector<FileListRow> scanVodList(std::string_view answer, const RowSink &sink = {},
                                     const std::atomic<bool> *cancel = nullptr);

// The rows of a fallback answer (`index": ` and `name": "` markers, UTF-8 names).
// No rows when the answer holds no index marker.
std::vector<FileListRow> scanFallbackList(std::string_view answer, const RowSink &sink = {},
                                          const std::atomic<bool> *cancel = nullptr);

// Size in bytes (decimal text) as K, M or G with at most two decimals: "1536" -> "1.5K".
std::string formatSize(std::string_view bytesText);

struct FileListOutcome {
    FileListService service = FileListService::None;  // None: failed or cancelled
    std::vector<FileListRow> rows;
    bool cancelled = false;
    std::optional<PlaybackFailure> failure;  // the failure path: nothing is played
};

// UI thread, before the worker starts: sets openPending and lookupBusy, resets
// currentEntryRow and takes the hash to look up (from a result's or a typed magnet link,
// or a torrent file; empty when there is none). Gives the hash.
std::string beginFileListLookup(PlaybackState &state, std::string hash);

// Worker body: asks the video-on-demand service, then the fallback when it listed
// nothing. Touches no shared state. An empty hash goes straight to the failure path.
// When cancel becomes true no further row is passed on and the outcome is `cancelled`.
FileListOutcome runFileListLookup(const std::string &lookupHash, const config::Settings &settings,
                                  const PageFetch &fetch, const RowSink &sink = {},
                                  const std::atomic<bool> *cancel = nullptr);

// UI thread, with the outcome: keeps the last entry's texts and selects row 0 when rows
// were listed (true: play that row now); on the failure path clears lookupBusy (after
// the UI has shown the failure) and openPending, and gives false. A cancelled outcome changes nothing.
bool finishFileListLookup(PlaybackState &state, const FileListOutcome &outcome);
// UI thread, on the failure path before the failure shows: lookupBusy again (a closing
// may have cleared it meanwhile), so that the failure text stays until
// finishFileListLookup.
void holdLookupFailure(PlaybackState &state);

}  // namespace btseeker::playback
