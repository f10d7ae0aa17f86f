#include "playback/player_engine.h"

#include <mpv/client.h>

#include <clocale>
#include <cstring>
#include <utility>

#include "net/charset.h"

namespace btseeker::playback {

namespace {

std::atomic<int> g_nextHandle{1};

// Address schemes an opened medium may use; anything else ("av://", "fd://", "edl://",
// "memory://", ...) would let the text decide what mpv does besides reading a stream.
bool isAllowedMedia(std::string_view media)
{
    if (media.empty() || media == "-") {
        return false;
    }
    const size_t sep = media.find("://");
    if (sep == std::string_view::npos) {
        return true;  // a local path
    }
    std::string scheme(media.substr(0, sep));
    for (char &c : scheme) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    for (const char *allowed : {"http", "https", "ftp", "rtmp", "rtsp", "mms", "mmsh", "file"}) {
        if (scheme == allowed) {
            return true;
        }
    }
    return false;
}

long long loadfileEntryId(const mpv_node &result)
{
    if (result.format != MPV_FORMAT_NODE_MAP) {
        return -1;
    }
    for (int i = 0; i < result.u.list->num; ++i) {
        if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
            result.u.list->values[i].format == MPV_FORMAT_INT64) {
            return result.u.list->values[i].u.int64;
        }
    }
    return -1;
}

}  // namespace

PlayerEngine::~PlayerEngine() { Destroy(); }

int PlayerEngine::Create(int left, int top, int width, int height, const EngineSetup &setup)
{
    std::unique_lock life(m_lifeMutex);
    if (m_handle.load() > 0) {
        return m_handle.load();
    }
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric == nullptr || std::strcmp(numeric, "C") != 0) {
        std::setlocale(LC_NUMERIC, "C");
    }
    mpv_handle *mpv = mpv_create();
    if (mpv == nullptr) {
        return 0;
    }
    bool configFound = false;
    {
        std::lock_guard state(m_stateMutex);
        if (!setup.engineFolder.empty()) {
            loadEngineFilesLocked(mpv, setup.engineFolder, configFound);
        }
    }
    applyFixedOptions(mpv, true);
    mpv_set_option_string(mpv, "vo", setup.videoOutput.empty() ? "null"
                                                               : setup.videoOutput.c_str());
    if (!setup.audioOutput.empty()) {
        mpv_set_option_string(mpv, "ao", setup.audioOutput.c_str());
    }
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return 0;
    }
    mpv_set_wakeup_callback(mpv, &PlayerEngine::onWakeup, this);
    m_mpv.store(mpv);
    m_bounds = {left, top, width, height};
    m_phase.store(Phase::Idle);
    m_handle.store(g_nextHandle.fetch_add(1));
    return m_handle.load();
}

void PlayerEngine::Destroy()
{
    std::unique_lock life(m_lifeMutex);
    std::function<void()> hook;
    {
        std::lock_guard lock(m_hookMutex);
        hook = std::move(m_releaseHook);
        m_releaseHook = nullptr;
    }
    if (hook) {
        hook();
    }
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr) {
        return;
    }
    mpv_set_wakeup_callback(mpv, nullptr, nullptr);
    SetWakeupHandler(nullptr);
    m_mpv.store(nullptr);
    m_handle.store(0);
    mpv_terminate_destroy(mpv);
    std::lock_guard state(m_stateMutex);
    m_phase.store(Phase::Idle);
    m_expectedEntry = m_startedEntry = -1;
}

EngineBounds PlayerEngine::Bounds() const
{
    std::shared_lock life(m_lifeMutex);
    return m_bounds;
}

void PlayerEngine::onWakeup(void *self)
{
    auto *engine = static_cast<PlayerEngine *>(self);
    std::lock_guard lock(engine->m_wakeupMutex);
    if (engine->m_wakeupHandler) {
        engine->m_wakeupHandler();
    }
}

void PlayerEngine::SetWakeupHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_wakeupMutex);
    m_wakeupHandler = std::move(handler);
}

void PlayerEngine::SetReleaseHook(std::function<void()> hook)
{
    std::lock_guard lock(m_hookMutex);
    m_releaseHook = std::move(hook);
}

void PlayerEngine::ProcessEvents()
{
    std::shared_lock life(m_lifeMutex);
    if (m_mpv.load() == nullptr) {
        return;
    }
    std::lock_guard state(m_stateMutex);
    drainEventsLocked();
}

// The playlist entry ids keep the events of a medium that is being replaced (its
// END_FILE arrives after the next Open) from changing the new medium's state.
void PlayerEngine::drainEventsLocked()
{
    mpv_handle *mpv = m_mpv.load();
    for (int i = 0; i < 10000; ++i) {
        const mpv_event *event = mpv_wait_event(mpv, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return;
        case MPV_EVENT_START_FILE:
            m_startedEntry = static_cast<const mpv_event_start_file *>(event->data)
                                 ->playlist_entry_id;
            if (m_expectedEntry < 0 && m_phase.load() == Phase::Opening) {
                m_expectedEntry = m_startedEntry;  // loadfile gave no entry id
            }
            break;
        case MPV_EVENT_FILE_LOADED:
            if (m_phase.load() == Phase::Opening && m_startedEntry == m_expectedEntry) {
                m_phase.store(Phase::Loaded);
                m_restarted = false;
            }
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (m_phase.load() == Phase::Loaded && m_startedEntry == m_expectedEntry) {
                m_restarted = true;
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            if (end->playlist_entry_id == m_expectedEntry) {
                if (end->reason == MPV_END_FILE_REASON_ERROR) {
                    m_lastError = mpv_error_string(end->error);
                }
                m_phase.store(Phase::Idle);
                m_expectedEntry = -1;
            }
            break;
        }
        case MPV_EVENT_SHUTDOWN:
            m_phase.store(Phase::Idle);
            return;
        default:
            break;
        }
    }
}

bool PlayerEngine::Open(std::string_view mediaGbk)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr) {
        return false;
    }
    const std::string media = charset::gbkToUtf8(mediaGbk);
    std::lock_guard state(m_stateMutex);
    drainEventsLocked();
    if (!isAllowedMedia(media)) {
        m_lastError = "refused address";
        return false;
    }
    // pause is a global option: a pause of the previous medium must not carry over.
    int no = 0;
    mpv_set_property(mpv, "pause", MPV_FORMAT_FLAG, &no);
    const char *args[] = {"loadfile", media.c_str(), "replace", nullptr};
    mpv_node result{};
    const int status = mpv_command_ret(mpv, args, &result);
    if (status < 0) {
        m_lastError = mpv_error_string(status);
        m_phase.store(Phase::Idle);
        return false;
    }
    m_expectedEntry = loadfileEntryId(result);
    mpv_free_node_contents(&result);
    m_lastError.clear();
    m_restarted = false;
    m_phase.store(Phase::Opening);
    return true;
}

void PlayerEngine::Close()
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr) {
        return;
    }
    std::lock_guard state(m_stateMutex);
    drainEventsLocked();
    if (m_phase.load() == Phase::Idle) {
        return;
    }
    m_phase.store(Phase::Closing);
    const char *args[] = {"stop", nullptr};
    mpv_command(mpv, args);
}

int PlayerEngine::GetState()
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr) {
        return kNothingOpen;
    }
    std::lock_guard state(m_stateMutex);
    drainEventsLocked();
    switch (m_phase.load()) {
    case Phase::Opening:
        return kOpening;
    case Phase::Loaded:
        return loadedStateLocked(mpv);
    case Phase::Closing: {
        // A stop before the medium started sends no END_FILE; the idle core tells.
        int idle = 0;
        mpv_get_property(mpv, "idle-active", MPV_FORMAT_FLAG, &idle);
        if (idle != 0) {
            m_phase.store(Phase::Idle);
            m_expectedEntry = -1;
            return kNothingOpen;
        }
        return kClosing;
    }
    case Phase::Idle:
        break;
    }
    return kNothingOpen;
}

int PlayerEngine::loadedStateLocked(mpv_handle *mpv) const
{
    int flag = 0;
    if (mpv_get_property(mpv, "pause", MPV_FORMAT_FLAG, &flag) >= 0 && flag != 0) {
        return kPaused;
    }
    if (!m_restarted) {
        return kOpened;
    }
    for (const char *waiting : {"paused-for-cache", "seeking"}) {
        flag = 0;
        if (mpv_get_property(mpv, waiting, MPV_FORMAT_FLAG, &flag) >= 0 && flag != 0) {
            return kBuffering;
        }
    }
    return kPlaying;
}

std::string PlayerEngine::LastError() const
{
    std::lock_guard state(m_stateMutex);
    return m_lastError;
}

}  // namespace btseeker::playback
