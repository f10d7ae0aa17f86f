// PlayerEngine: the drain of mpv's events, the state derived from them, and the delivery
// of state transitions to the listener.

#include <mpv/client.h>

#include <algorithm>
#include <cstring>

#include "playback/player_engine.h"

namespace btseeker::playback {

namespace {

// Observed so that pause, buffering and seeking arrive as events.
constexpr const char *kObservedFlags[] = {"pause", "paused-for-cache", "seeking"};

PlayerEngine::OpenFailure failureOf(int mpvError)
{
    switch (mpvError) {
    case MPV_ERROR_LOADING_FAILED:
        return PlayerEngine::OpenFailure::Unreadable;
    case MPV_ERROR_UNKNOWN_FORMAT:
        return PlayerEngine::OpenFailure::NotMedia;
    case MPV_ERROR_NOTHING_TO_PLAY:
        return PlayerEngine::OpenFailure::NothingToPlay;
    default:
        return PlayerEngine::OpenFailure::Other;
    }
}

double doubleOf(const mpv_event_property &property)
{
    return property.format == MPV_FORMAT_DOUBLE && property.data != nullptr
               ? *static_cast<const double *>(property.data)
               : 0;
}

}  // namespace

void PlayerEngine::observeProperties(mpv_handle *mpv)
{
    for (const char *name : kObservedFlags) {
        mpv_observe_property(mpv, 0, name, MPV_FORMAT_FLAG);
    }
    mpv_observe_property(mpv, kTrackListReply, "track-list", MPV_FORMAT_NONE);
    // Kept for the getters the UI thread polls: a synchronous read there can wait on mpv's
    // core while the core waits for that thread to render the first frame.
    mpv_observe_property(mpv, 0, "cache-buffering-state", MPV_FORMAT_INT64);
    mpv_observe_property(mpv, 0, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, 0, "volume", MPV_FORMAT_DOUBLE);
}

void PlayerEngine::SetStateListener(StateListener listener)
{
    std::lock_guard deliver(m_deliverMutex);
    m_listener = std::move(listener);
}

void PlayerEngine::ProcessEvents()
{
    {
        std::shared_lock life(m_lifeMutex);
        mpv_handle *mpv = m_mpv.load();
        if (mpv == nullptr) {
            return;
        }
        std::lock_guard state(m_stateMutex);
        drainEventsLocked(mpv);
        addSubtitlesBesideLocked(mpv);
    }
    deliverTransitions();
}

void PlayerEngine::drainEventsLocked(mpv_handle *mpv)
{
    for (int i = 0; i < 10000; ++i) {
        const mpv_event *event = mpv_wait_event(mpv, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            return;
        }
        handleEventLocked(mpv, *event);
        noteStateLocked();
        // Held back while the medium prepares its first frame: a handler that reads the
        // tracks then would wait on mpv's core, which may be waiting for this thread.
        const Phase phase = m_phase.load();
        if (m_trackListChanged && phase != Phase::Opening
            && (phase != Phase::Loaded || m_restarted)) {
            m_trackListChanged = false;
            notifyTrackListChanged();
        }
    }
}

// The playlist entry ids keep the events of a medium that is being replaced (its
// END_FILE arrives after the next Open) from changing the new medium's state. With no
// entry expected (a playlist or folder redirected, a playlist playing on), the entry
// that starts next is the medium.
void PlayerEngine::handleEventLocked(mpv_handle *mpv, const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const long long entry =
            static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        if (m_expectedEntry >= 0 && entry != m_expectedEntry) {
            break;
        }
        m_expectedEntry = m_startedEntry = entry;
        m_restarted = false;
        m_durationSeconds = 0;  // the entry before's, until this one's arrive
        m_positionSeconds = 0;
        m_seekTaken = false;
        forgetTrackListLocked();
        if (m_phase.load() == Phase::Idle) {
            m_lastError.clear();
            m_lastFailure = OpenFailure::None;
            m_phase.store(Phase::Opening);
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (m_phase.load() == Phase::Opening && m_startedEntry == m_expectedEntry) {
            m_phase.store(Phase::Loaded);
            m_restarted = false;
            forgetTrackListLocked();
            fetchTrackListLocked(mpv);
            startReadingSubtitlesBesideLocked();
        }
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_phase.load() == Phase::Loaded && m_startedEntry == m_expectedEntry) {
            m_restarted = true;
            m_seeking = false;  // a restart ends the seek; the property's change comes later
            m_seekTaken = m_seekTaken && m_seekRequests > 0;
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto &end = *static_cast<const mpv_event_end_file *>(event.data);
        if (end.playlist_entry_id == m_expectedEntry) {
            endMediumLocked(end);
        }
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if ((event.reply_userdata & kSubtitleReplyTag) != 0) {
            subtitleHandedOverLocked(mpv, event);
            break;
        }
        if (event.reply_userdata == kSeekReply) {
            m_seekRequests = std::max(m_seekRequests - 1, 0);
            m_seekTaken = m_seekTaken || event.error >= 0;
            break;
        }
        // The stop of the last Close has been taken; a medium that had not started by
        // then never will.
        if (event.reply_userdata == m_closeRequest && m_phase.load() == Phase::Closing
            && (m_expectedEntry < 0 || m_startedEntry != m_expectedEntry)) {
            m_expectedEntry = -1;
            enterPhaseLocked(Phase::Idle);
        }
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        propertySetLocked(mpv, event);
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        trackFieldFetchedLocked(mpv, event);
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        if (event.reply_userdata == kTrackListReply) {
            trackListChangedLocked(mpv);
            break;
        }
        observedPropertyLocked(event);
        break;
    case MPV_EVENT_SHUTDOWN:
        enterPhaseLocked(Phase::Idle);
        break;
    default:
        break;
    }
}

void PlayerEngine::observedPropertyLocked(const mpv_event &event)
{
    const auto &property = *static_cast<const mpv_event_property *>(event.data);
    if (std::strcmp(property.name, "cache-buffering-state") == 0) {
        m_cachePercent = property.format == MPV_FORMAT_INT64 && property.data != nullptr
                             ? *static_cast<const int64_t *>(property.data)
                             : 0;
        return;
    }
    if (std::strcmp(property.name, "duration") == 0) {
        m_durationSeconds = doubleOf(property);
        return;
    }
    if (std::strcmp(property.name, "time-pos") == 0) {
        m_positionSeconds = doubleOf(property);
        return;
    }
    if (std::strcmp(property.name, "volume") == 0) {
        if (property.format == MPV_FORMAT_DOUBLE && property.data != nullptr) {
            m_reportedVolume = *static_cast<const double *>(property.data);
            m_volume = m_volumeRequests > 0 ? m_volume : m_reportedVolume;
        }
        return;
    }
    const bool on = property.format == MPV_FORMAT_FLAG && property.data != nullptr
                    && *static_cast<const int *>(property.data) != 0;
    if (std::strcmp(property.name, "pause") == 0) {
        m_reportedPause = on;
        m_paused = m_pauseRequests > 0 ? m_paused : on;
    } else if (std::strcmp(property.name, "paused-for-cache") == 0) {
        m_waitingForCache = on;
    } else if (std::strcmp(property.name, "seeking") == 0) {
        m_seeking = on;
    }
}

// A refused pause or volume leaves mpv's own value standing.
void PlayerEngine::propertySetLocked(mpv_handle *mpv, const mpv_event &reply)
{
    const bool taken = reply.error >= 0;
    switch (reply.reply_userdata) {
    case kPauseSet:
        m_pauseRequests = std::max(m_pauseRequests - 1, 0);
        if (!taken && m_pauseRequests == 0) {
            m_paused = m_reportedPause;
        }
        break;
    case kVolumeSet:
        m_volumeRequests = std::max(m_volumeRequests - 1, 0);
        if (!taken && m_volumeRequests == 0) {
            m_volume = m_reportedVolume;
        }
        break;
    case kAudioSet:
        trackSelectionSetLocked(mpv, TrackKind::Audio, taken);
        break;
    case kSubtitleSet:
        trackSelectionSetLocked(mpv, TrackKind::Subtitle, taken);
        break;
    default:
        break;
    }
}

void PlayerEngine::endMediumLocked(const mpv_event_end_file &end)
{
    m_startedEntry = -1;
    if (end.reason == MPV_END_FILE_REASON_REDIRECT) {
        // A playlist or folder: its first entry starts next and takes the medium's place.
        m_expectedEntry = -1;
        if (m_phase.load() == Phase::Closing) {
            enterPhaseLocked(Phase::Idle);
        }
        return;
    }
    const Phase phase = m_phase.load();
    if (end.reason == MPV_END_FILE_REASON_ERROR) {
        m_lastError = mpv_error_string(end.error);
        m_lastFailure = phase == Phase::Opening ? failureOf(end.error) : OpenFailure::None;
    }
    m_expectedEntry = -1;
    if (phase == Phase::Loaded) {
        enterPhaseLocked(Phase::Closing);  // the closing state is reported for every end
    }
    enterPhaseLocked(Phase::Idle);
}

void PlayerEngine::enterPhaseLocked(Phase phase)
{
    if (phase != Phase::Loaded) {
        m_restarted = false;
    }
    m_phase.store(phase);
    noteStateLocked();
}

int PlayerEngine::derivedStateLocked() const
{
    switch (m_phase.load()) {
    case Phase::Idle:
        return kNothingOpen;
    case Phase::Opening:
        return kOpening;
    case Phase::Closing:
        return kClosing;
    case Phase::Loaded:
        break;
    }
    if (!m_restarted || !m_tracksKnown) {
        return kOpening;  // loaded, but the first frame or the track list is still to come
    }
    if (m_paused) {
        return kPaused;
    }
    return m_waitingForCache || m_seeking ? kBuffering : kPlaying;
}

void PlayerEngine::noteStateLocked()
{
    const int before = m_state.load();
    const int now = derivedStateLocked();
    if (now == before) {
        return;
    }
    if (before == kOpening && now >= kPaused && now <= kPlaying) {
        m_transitions.emplace_back(kOpening, kOpened);
        m_transitions.emplace_back(kOpened, now);
    } else {
        m_transitions.emplace_back(before, now);
    }
    m_state.store(now);
}

void PlayerEngine::deliverTransitions()
{
    std::lock_guard deliver(m_deliverMutex);
    for (;;) {
        std::pair<int, int> next;
        {
            std::lock_guard state(m_stateMutex);
            if (m_transitions.empty()) {
                return;
            }
            next = m_transitions.front();
            m_transitions.erase(m_transitions.begin());
        }
        if (m_listener) {
            m_listener(next.first, next.second);
        }
    }
}

}  // namespace btseeker::playback
