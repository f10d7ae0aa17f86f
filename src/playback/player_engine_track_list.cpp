// PlayerEngine: the track list, fetched from mpv without waiting for its core. A fetch
// asks for the count, then for each track's fields; the list is taken once every answer
// is in. One fetch runs at a time: a change while it runs starts another after it.

#include <mpv/client.h>

#include <algorithm>

#include "net/charset.h"
#include "playback/player_engine.h"

namespace btseeker::playback {

namespace {

// Most tracks a list is read for.
constexpr int64_t kMostTracks = 1000;

enum TrackField : uint64_t { Type, Id, Title, Language, Selected, External, kFields, Count = 0xFF };

constexpr const char *kFieldNames[kFields] = {"type", "id", "title", "lang", "selected", "external"};

// A reply number: the fetch's number, the track's index and the field.
uint64_t replyNumber(uint32_t fetch, uint64_t index, TrackField field)
{
    return (uint64_t(fetch) << 24) | (index << 8) | field;
}

const char *mpvTrackType(TrackKind kind) { return kind == TrackKind::Audio ? "audio" : "sub"; }

std::string replyText(const mpv_event_property &property)
{
    if (property.format != MPV_FORMAT_STRING || property.data == nullptr)
        return {};
    const char *text = *static_cast<char *const *>(property.data);
    return text != nullptr ? std::string(text) : std::string();
}

int64_t replyNumberValue(const mpv_event_property &property)
{
    if (property.data == nullptr)
        return 0;
    if (property.format == MPV_FORMAT_INT64)
        return *static_cast<const int64_t *>(property.data);
    if (property.format == MPV_FORMAT_FLAG)
        return *static_cast<const int *>(property.data);
    return 0;
}

}  // namespace

void PlayerEngine::trackListChangedLocked(mpv_handle *mpv)
{
    switch (m_phase.load()) {
    case Phase::Opening:
        break;  // the loaded medium's fetch starts with its loading
    case Phase::Loaded:
        fetchTrackListLocked(mpv);
        break;
    case Phase::Idle:
    case Phase::Closing:
        forgetTrackListLocked();
        m_trackListChanged = true;
        break;
    }
}

void PlayerEngine::forgetTrackListLocked()
{
    m_tracks.clear();
    m_tracksKnown = false;
    m_chosen[0] = m_chosen[1] = {};
    // Answers still on their way carry an older number.
    m_trackFetch.running = m_trackFetch.again = false;
    m_trackFetch.tracks.clear();
    ++m_trackFetch.number;
}

void PlayerEngine::fetchTrackListLocked(mpv_handle *mpv)
{
    if (m_trackFetch.running) {
        m_trackFetch.again = true;
        return;
    }
    ++m_trackFetch.number;
    m_trackFetch.running = true;
    m_trackFetch.again = false;
    m_trackFetch.unanswered = 0;
    m_trackFetch.tracks.clear();
    if (mpv_get_property_async(mpv, replyNumber(m_trackFetch.number, 0, Count), "track-list/count",
                               MPV_FORMAT_INT64)
        < 0) {
        trackListFetchedLocked(mpv);
    }
}

void PlayerEngine::trackFieldFetchedLocked(mpv_handle *mpv, const mpv_event &reply)
{
    const uint64_t number = reply.reply_userdata;
    if (!m_trackFetch.running || (number >> 24) != m_trackFetch.number)
        return;  // an earlier fetch's
    const auto &property = *static_cast<const mpv_event_property *>(reply.data);
    const auto field = static_cast<TrackField>(number & 0xFF);
    if (field == Count) {
        const int64_t count = reply.error >= 0 ? std::clamp<int64_t>(replyNumberValue(property), 0, kMostTracks) : 0;
        m_trackFetch.tracks.resize(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            const std::string prefix = "track-list/" + std::to_string(i) + "/";
            for (uint64_t f = 0; f < kFields; ++f) {
                const std::string name = prefix + kFieldNames[f];
                const mpv_format format = f == Id ? MPV_FORMAT_INT64
                                          : f == Selected || f == External ? MPV_FORMAT_FLAG
                                                                            : MPV_FORMAT_STRING;
                if (mpv_get_property_async(mpv, replyNumber(m_trackFetch.number, uint64_t(i),
                                                            static_cast<TrackField>(f)),
                                           name.c_str(), format)
                    >= 0) {
                    ++m_trackFetch.unanswered;
                }
            }
        }
        if (m_trackFetch.unanswered == 0)
            trackListFetchedLocked(mpv);
        return;
    }
    const size_t index = (number >> 8) & 0xFFFF;
    if (index >= m_trackFetch.tracks.size() || field >= kFields)
        return;
    ListedTrack &listed = m_trackFetch.tracks[index];
    if (reply.error >= 0) {
        switch (field) {
        case Type:
            listed.type = replyText(property);
            break;
        case Id:
            listed.track.id = replyNumberValue(property);
            break;
        case Title:
            listed.track.title = charset::utf8ToGbk(replyText(property));
            break;
        case Language:
            listed.track.language = charset::utf8ToGbk(replyText(property));
            break;
        case Selected:
            listed.track.selected = replyNumberValue(property) != 0;
            break;
        case External:
            listed.track.external = replyNumberValue(property) != 0;
            break;
        default:
            break;
        }
    }
    if (--m_trackFetch.unanswered == 0)
        trackListFetchedLocked(mpv);
}

void PlayerEngine::trackListFetchedLocked(mpv_handle *mpv)
{
    m_trackFetch.running = false;
    m_tracks = std::move(m_trackFetch.tracks);
    m_trackFetch.tracks.clear();
    m_tracksKnown = true;
    for (const TrackKind kind : {TrackKind::Audio, TrackKind::Subtitle}) {
        ChosenTrack &chosen = m_chosen[static_cast<int>(kind)];
        if (chosen.taken && m_trackFetch.number >= chosen.firstFetchAfter)
            chosen = {};
        if (chosen.active)
            trackSelectedLocked(kind, chosen.id);
    }
    m_trackListChanged = true;
    if (m_trackFetch.again)
        fetchTrackListLocked(mpv);
}

void PlayerEngine::trackSelectedLocked(TrackKind kind, long long id)
{
    for (ListedTrack &listed : m_tracks) {
        if (listed.type == mpvTrackType(kind))
            listed.track.selected = listed.track.id == id;
    }
}

// mpv took the choice (or refused it): the next fetch shows what it did.
void PlayerEngine::trackSelectionSetLocked(mpv_handle *mpv, TrackKind kind, bool taken)
{
    ChosenTrack &chosen = m_chosen[static_cast<int>(kind)];
    if (!chosen.active)
        return;
    if (!taken) {
        chosen = {};
    } else {
        chosen.taken = true;
        chosen.firstFetchAfter = m_trackFetch.number + 1;
    }
    fetchTrackListLocked(mpv);
}

std::vector<EngineTrack> PlayerEngine::GetTracks(TrackKind kind) const
{
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    std::vector<EngineTrack> tracks;
    if (m_mpv.load() == nullptr || m_phase.load() != Phase::Loaded)
        return tracks;
    for (const ListedTrack &listed : m_tracks) {
        if (listed.type == mpvTrackType(kind))
            tracks.push_back(listed.track);
    }
    return tracks;
}

}  // namespace btseeker::playback
