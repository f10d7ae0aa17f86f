// PlayerEngine: audio and subtitle tracks, subtitle files, relative seeks.

#include <mpv/client.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "net/charset.h"
#include "playback/player_engine.h"
#include "playback/subtitle_files.h"
#include "playback/subtitle_refusal.h"

namespace btseeker::playback {

namespace {

std::string stringProperty(mpv_handle *mpv, const std::string &name)
{
    char *value = mpv_get_property_string(mpv, name.c_str());
    if (value == nullptr) {
        return {};
    }
    std::string text(value);
    mpv_free(value);
    return text;
}

// A refused subtitle file is named on the video in a plain caption, for a few seconds.
void showRefusal(mpv_handle *mpv, const std::string &pathUtf8, const std::string &refusal)
{
    const std::string caption = subtitleRefusalCaption(pathUtf8, refusal);
    // Commands of the client API expand no properties: the name is shown as it is.
    const char *args[] = {"show-text", caption.c_str(), "5000", nullptr};
    mpv_command_async(mpv, PlayerEngine::kCaptionReply, args);
}

// Parsing the text is mpv's: it happens on mpv's threads while the caller goes on, and
// the answer comes as the reply's event.
bool handOver(mpv_handle *mpv, const std::string &pathUtf8, const SubtitleSource &subtitle,
              const char *flag, uint64_t reply)
{
    if (!subtitle.refusal.empty()) {
        showRefusal(mpv, pathUtf8, subtitle.refusal);
        return false;
    }
    const std::string title = std::filesystem::path(pathUtf8).filename().string();
    const char *args[] = {"sub-add", subtitle.source.c_str(), flag, title.c_str(), nullptr};
    return mpv_command_async(mpv, reply, args) >= 0;
}

}  // namespace

void PlayerEngine::notifyTrackListChanged()
{
    std::lock_guard lock(m_trackHandlerMutex);
    if (m_trackListHandler) {
        m_trackListHandler();
    }
}

void PlayerEngine::SetTrackListHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_trackHandlerMutex);
    m_trackListHandler = std::move(handler);
}

void PlayerEngine::startReadingSubtitlesBesideLocked()
{
    m_besidePending.clear();
    m_besideShown = false;
    if (m_subtitlesBeside.empty()) {
        return;
    }
    std::promise<SubtitlesRead> read;
    m_besideRead = read.get_future();
    m_besideEntry = m_startedEntry;
    // A reading still going for an earlier medium is waited for here.
    m_besideReader = std::async(std::launch::async, [this, read = std::move(read),
                                                     paths = std::exchange(m_subtitlesBeside, {})]() mutable {
        SubtitlesRead sources;
        for (const std::string &path : paths) {
            sources.emplace_back(path, readSubtitleFile(path));
        }
        read.set_value(std::move(sources));
        onWakeup(this);
    });
}

// Once read, they are handed over in name order, each after mpv took the one before: the
// first taken is shown, the others wait in the subtitle list.
void PlayerEngine::addSubtitlesBesideLocked(mpv_handle *mpv)
{
    if (!m_besideRead.valid()
        || m_besideRead.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    m_besidePending = m_besideRead.get();
    m_besideWaiting = false;
    handOverNextSubtitleLocked(mpv);
}

void PlayerEngine::handOverNextSubtitleLocked(mpv_handle *mpv)
{
    if (m_phase.load() != Phase::Loaded || m_startedEntry != m_besideEntry) {
        m_besidePending.clear();  // another medium plays now
        return;
    }
    while (!m_besideWaiting && !m_besidePending.empty()) {
        const auto [path, subtitle] = std::move(m_besidePending.front());
        m_besidePending.pop_front();
        m_besideWaiting = handOver(mpv, path, subtitle, m_besideShown ? "auto" : "select",
                                   kSubtitleReplyTag | uint64_t(m_besideEntry));
    }
}

void PlayerEngine::subtitleHandedOverLocked(mpv_handle *mpv, const mpv_event &reply)
{
    if (reply.reply_userdata != (kSubtitleReplyTag | uint64_t(m_besideEntry))) {
        return;  // an earlier medium's
    }
    m_besideWaiting = false;
    m_besideShown = m_besideShown || reply.error >= 0;
    handOverNextSubtitleLocked(mpv);
}

bool PlayerEngine::AddSubtitle(std::string_view pathGbk, bool select)
{
    if (m_mpv.load() == nullptr || m_phase.load() != Phase::Loaded) {
        return false;
    }
    return AddSubtitle(pathGbk, readSubtitleFile(charset::gbkToUtf8(pathGbk)), select);
}

bool PlayerEngine::AddSubtitle(std::string_view pathGbk, const SubtitleSource &subtitle, bool select)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr || m_phase.load() != Phase::Loaded) {
        return false;
    }
    std::lock_guard state(m_stateMutex);
    return handOver(mpv, charset::gbkToUtf8(pathGbk), subtitle, select ? "select" : "auto",
                    kSubtitleAddReply);
}

bool PlayerEngine::SelectTrack(TrackKind kind, long long id)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr || m_phase.load() != Phase::Loaded || id < 0) {
        return false;
    }
    std::lock_guard state(m_stateMutex);
    const std::string value = id == 0 ? std::string("no") : std::to_string(id);
    const char *text = value.c_str();
    const bool audio = kind == TrackKind::Audio;
    if (mpv_set_property_async(mpv, audio ? kAudioSet : kSubtitleSet, audio ? "aid" : "sid",
                               MPV_FORMAT_STRING, &text)
        < 0) {
        return false;
    }
    m_chosen[static_cast<int>(kind)] = {true, id, false, 0};
    trackSelectedLocked(kind, id);
    return true;
}

std::string PlayerEngine::GetSubtitleText() const
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr || m_phase.load() != Phase::Loaded) {
        return {};
    }
    return charset::utf8ToGbk(stringProperty(mpv, "sub-text"));
}

void PlayerEngine::SeekBy(int milliseconds)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr || m_phase.load() != Phase::Loaded) {
        return;
    }
    std::lock_guard state(m_stateMutex);
    seekLocked(mpv, std::to_string(milliseconds / 1000.0), "relative+exact");
}

}  // namespace btseeker::playback
