#include "playback/player_engine.h"
#include "base/checked_open.h"

#include <mpv/client.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <utility>

#include "net/charset.h"
#include "playback/subtitle_files.h"

namespace btseeker::playback {

namespace {

std::atomic<int> g_nextHandle{1};
// Reply ids of the marker command queued behind each stop; never 0 (mpv's own replies).
std::atomic<uint64_t> g_nextCloseRequest{1};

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
        if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0
            && result.u.list->values[i].format == MPV_FORMAT_INT64) {
            return result.u.list->values[i].u.int64;
        }
    }
    return -1;
}

}  // namespace

void useCNumericLocale()
{
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric == nullptr || std::strcmp(numeric, "C") != 0)
        std::setlocale(LC_NUMERIC, "C");
}

PlayerEngine::~PlayerEngine() { Destroy(); }

int PlayerEngine::Create(int left, int top, int width, int height, const EngineSetup &setup)
{
    std::unique_lock life(m_lifeMutex);
    if (m_handle.load() > 0) {
        return m_handle.load();
    }
    useCNumericLocale();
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
    mpv_set_option_string(mpv, "vo",
                          setup.videoOutput.empty() ? "null" : setup.videoOutput.c_str());
    if (!setup.audioOutput.empty()) {
        mpv_set_option_string(mpv, "ao", setup.audioOutput.c_str());
    }
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return 0;
    }
    double volume = 100;
    mpv_get_property(mpv, "volume", MPV_FORMAT_DOUBLE, &volume);
    observeProperties(mpv);
    mpv_set_wakeup_callback(mpv, &PlayerEngine::onWakeup, this);
    m_mpv.store(mpv);
    m_bounds = {left, top, width, height};
    m_phase.store(Phase::Idle);
    m_state.store(kNothingOpen);
    {
        std::lock_guard state(m_stateMutex);
        m_volume = m_reportedVolume = volume;
    }
    m_handle.store(g_nextHandle.fetch_add(1));
    return m_handle.load();
}

void PlayerEngine::Destroy()
{
    SetStateListener(nullptr);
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
    SetTrackListHandler(nullptr);
    m_mpv.store(nullptr);
    m_handle.store(0);
    mpv_terminate_destroy(mpv);
    std::lock_guard state(m_stateMutex);
    m_phase.store(Phase::Idle);
    m_state.store(kNothingOpen);
    m_transitions.clear();
    m_expectedEntry = m_startedEntry = -1;
    // Their answers went with mpv.
    m_pauseRequests = m_volumeRequests = m_seekRequests = 0;
    m_seekTaken = false;
    forgetTrackListLocked();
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

// mpv wakes a client once and not again before it reads its events: a new handler is
// called at once, for whatever arrived while no one was listening.
void PlayerEngine::SetWakeupHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_wakeupMutex);
    m_wakeupHandler = std::move(handler);
    if (m_wakeupHandler) {
        m_wakeupHandler();
    }
}

void PlayerEngine::SetReleaseHook(std::function<void()> hook)
{
    std::lock_guard lock(m_hookMutex);
    m_releaseHook = std::move(hook);
}

bool PlayerEngine::Open(std::string_view mediaGbk)
{
    {
        std::shared_lock life(m_lifeMutex);
        mpv_handle *mpv = m_mpv.load();
        if (mpv == nullptr) {
            return false;
        }
        const std::string media = charset::gbkToUtf8(mediaGbk);
        std::lock_guard state(m_stateMutex);
        if (!isAllowedMedia(media)) {
            m_lastError = "refused address";
            m_lastFailure = OpenFailure::Refused;
            return false;
        }
        // A local path that names neither a regular file nor a folder (which plays as
        // its files) is refused: the engine would wait on a FIFO. What cannot be opened
        // at all the engine reports.
        const std::optional<std::string> localPath = localMediaPath(media);
        if (localPath) {
            const base::CheckedFile checked = base::openChecked(*localPath, SIZE_MAX, false);
            if (checked.file.get() >= 0 && !checked.regular() && !S_ISDIR(checked.status.st_mode)) {
                m_lastError = checked.failure;
                m_lastFailure = OpenFailure::Refused;
                return false;
            }
        }
        // pause is a global option: a pause of the previous medium must not carry over.
        // mpv takes the requests in order, so it is off before the medium loads.
        int no = 0;
        if (mpv_set_property_async(mpv, kPauseSet, "pause", MPV_FORMAT_FLAG, &no) >= 0) {
            ++m_pauseRequests;
        }
        m_paused = false;
        const char *args[] = {"loadfile", media.c_str(), "replace", nullptr};
        mpv_node result{};
        const int status = mpv_command_ret(mpv, args, &result);
        if (status < 0) {
            m_lastError = mpv_error_string(status);
            m_lastFailure = OpenFailure::Other;
            return false;
        }
        m_expectedEntry = loadfileEntryId(result);
        mpv_free_node_contents(&result);
        m_subtitlesBeside = localPath ? subtitlesBeside(*localPath) : std::vector<std::string>();
        m_lastError.clear();
        m_lastFailure = OpenFailure::None;
        enterPhaseLocked(Phase::Opening);
    }
    deliverTransitions();
    return true;
}

void PlayerEngine::Close()
{
    {
        std::shared_lock life(m_lifeMutex);
        mpv_handle *mpv = m_mpv.load();
        if (mpv == nullptr) {
            return;
        }
        std::lock_guard state(m_stateMutex);
        // stop also ends entries mpv started on its own and empties the playlist. Waited
        // for: mpv runs a request it waits for ahead of those it does not, and an Open
        // right after must come after the stop.
        const char *stop[] = {"stop", nullptr};
        mpv_command(mpv, stop);
        if (m_phase.load() != Phase::Idle) {
            // A medium that had not started sends no END_FILE: the reply to a command
            // queued behind the stop tells that mpv has taken the stop.
            m_closeRequest = g_nextCloseRequest.fetch_add(1);
            const char *marker[] = {"ignore", nullptr};
            mpv_command_async(mpv, m_closeRequest, marker);
            enterPhaseLocked(Phase::Closing);
        }
    }
    deliverTransitions();
}

int PlayerEngine::GetState() const
{
    return m_mpv.load() == nullptr ? kNothingOpen : m_state.load();
}

std::string PlayerEngine::LastError() const
{
    std::lock_guard state(m_stateMutex);
    return m_lastError;
}

PlayerEngine::OpenFailure PlayerEngine::LastOpenFailure() const
{
    std::lock_guard state(m_stateMutex);
    return m_lastFailure;
}

}  // namespace btseeker::playback
