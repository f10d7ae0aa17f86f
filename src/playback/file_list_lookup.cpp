#include "playback/file_list.h"

namespace btseeker::playback {

namespace {

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

std::string fetchIfConfigured(const PageFetch &fetch, const std::string &url)
{
    return url.empty() ? std::string() : fetch(url);
}

FileListOutcome cancelledOutcome()
{
    FileListOutcome outcome;
    outcome.cancelled = true;
    return outcome;
}

}  // namespace

std::string vodListUrl(std::string_view host, std::string_view hash)
{
    return serviceUrl(host,
                      "/req_subBT/info_hash/" + urlValue(hash) + "/req_num/1000/req_offset/0");
}

std::string fallbackListUrl(std::string_view host, std::string_view hash)
{
    return serviceUrl(host, "/80/bts.php?url=" + urlValue(hash) + "&o=/req_num/999/req_offset/0");
}

std::string beginFileListLookup(PlaybackState &state, std::string hash)
{
    state.openPending = true;
    state.lookupBusy = true;
    state.currentEntryRow = 0;
    state.lookupHash = std::move(hash);
    return state.lookupHash;
}

void holdLookupFailure(PlaybackState &state) { state.lookupBusy = true; }

FileListOutcome runFileListLookup(const std::string &lookupHash, const config::Settings &settings,
                                  const PageFetch &fetch, const RowSink &sink,
                                  const std::atomic<bool> *cancel)
{
    FileListOutcome outcome;
    if (lookupHash.empty()) {
        outcome.failure = lookupFailure();
        return outcome;
    }
    // Rows go to the sink only while the lookup is still wanted.
    const RowSink guardedSink = [&](const FileListRow &row) {
        if (sink && !cancelled(cancel))
            sink(row);
    };

    const std::string vodAnswer =
        fetchIfConfigured(fetch, vodListUrl(settings.vodHost, lookupHash));
    if (cancelled(cancel))
        return cancelledOutcome();
    outcome.rows = scanVodList(vodAnswer, guardedSink, cancel);
    if (cancelled(cancel))
        return cancelledOutcome();
    if (!outcome.rows.empty()) {
        outcome.service = FileListService::Vod;
        return outcome;
    }

    const std::string fallbackAnswer =
        fetchIfConfigured(fetch, fallbackListUrl(settings.vodFallbackHost, lookupHash));
    if (cancelled(cancel))
        return cancelledOutcome();
    outcome.rows = scanFallbackList(fallbackAnswer, guardedSink, cancel);
    if (cancelled(cancel))
        return cancelledOutcome();
    if (outcome.rows.empty())
        outcome.failure = lookupFailure();
    else
        outcome.service = FileListService::Fallback;
    return outcome;
}

bool finishFileListLookup(PlaybackState &state, const FileListOutcome &outcome)
{
    if (outcome.cancelled)
        return false;
    if (outcome.service == FileListService::None) {
        finishOpen(state, OpenEnd::Closed);  // nothing will be opened
        return false;
    }
    const FileListRow &last = outcome.rows.back();
    state.entryNameText = last.name;
    state.entryIndexText = last.index;
    if (outcome.service == FileListService::Vod)  // fallback rows carry no size
        state.entrySizeText = last.size;
    state.currentEntryRow = 0;
    return true;
}

}  // namespace btseeker::playback
