// PlayerEngine: transport controls, properties, configuration items and engine files.

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "playback/player_engine.h"

namespace btseeker::playback {

namespace {

// Passes pause, volume, seek and output changes to mpv as queued requests, and answers the
// playback getters from values kept under m_stateMutex. A pause, volume or seek that mpv accepts
// is counted, and the event drain settles the count once the reply comes. m_lifeMutex is held
// shared around use of the mpv handle, so Destroy() cannot end the engine in the middle of a call.
// Engine files are loaded first and the fixed options in this table set after them, so the table
// has the last word.
struct FixedOption {
    const char *name;
    const char *value;
    bool changeableAtRunTime;
};

// Set after the engine's mpv.conf so that the file cannot undo them: no outside scripts
// or configuration, no own window or terminal, no youtube-dl hook, an idle core between
// media, and no stop of the whole play when only the audio device is missing.
constexpr FixedOption kFixedOptions[] = {
    {"config", "no", false},
    {"terminal", "no", false},
    {"load-scripts", "no", false},
    {"osc", "no", false},
    {"load-stats-overlay", "no", false},
    {"load-osd-console", "no", false},
    {"load-auto-profiles", "no", false},
    {"input-vo-keyboard", "no", false},
    {"idle", "yes", true},
    {"force-window", "no", true},
    {"keep-open", "no", true},
    {"ytdl", "no", true},
    {"load-unsafe-playlists", "no", true},
    {"stop-playback-on-init-failure", "no", true},
    {"input-default-bindings", "no", true},
    // Subtitles beside a medium are added by the engine wrapper, which converts them.
    {"sub-auto", "no", true},
    // Subtitle lines stand above the player's control bar (42 of some 600 pixels).
    {"sub-margin-y", "64", true},
};

// input.conf may bind keys to these engine commands only.
bool isBindableCommand(std::string_view command)
{
    // Only the word before the first space is compared, whole and case-sensitively: "seek 5" gives
    // "seek", while a prefixed line such as "no-osd seek 5" gives "no-osd" and is turned down.
    // Without a space the whole text is the verb.
    const std::string_view verb = command.substr(0, command.find(' '));
    for (const char *allowed : {"seek", "cycle", "add", "set", "frame-step", "frame-back-step"}) {
        if (verb == allowed) {
            return true;
        }
    }
    return false;
}

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    // Blank text ends here; below, at least one character is known to remain, so last is valid and
    // not before first.
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::map<std::string, std::string, std::less<>> readKeyBindings(const std::string &path)
{
    std::map<std::string, std::string, std::less<>> bindings;
    std::ifstream file(path);
    std::string line;
    // The limit counts lines read, comments and blank ones included. A file that cannot be opened
    // fails the first getline and gives an empty map.
    for (int count = 0; count < 1000 && std::getline(file, line); ++count) {
        const std::string entry = trimmed(line);
        const size_t space = entry.find_first_of(" \t");
        // The entry is already trimmed, so having no blank in it means a key without a command.
        if (entry.empty() || entry.front() == '#' || space == std::string::npos) {
            continue;
        }
        std::string command = trimmed(std::string_view(entry).substr(space));
        if (isBindableCommand(command)) {
            // "SPACE cycle pause" is split at index 5 into the key "SPACE" and the command "cycle
            // pause". When a key is bound twice the later accepted line wins; a rejected line
            // leaves the earlier binding in place.
            bindings[entry.substr(0, space)] = std::move(command);
        }
    }
    return bindings;
}

int milliseconds(double seconds)
{
    // NaN and infinity must go before the cast, as converting them to int is undefined.
    if (!std::isfinite(seconds)) {
        return 0;
    }
    // The upper bound is the largest int, about 24.8 days. Negative times become 0 and fractions
    // are cut off: 12.3456 s gives 12345.
    const double ms = std::clamp(seconds * 1000.0, 0.0, 2147483647.0);
    return static_cast<int>(ms);
}

// http-header-fields as a one-element list, so that a "," inside the value is no
// separator.
void setCookieHeader(mpv_handle *mpv, std::string_view value)
{
    std::string header = "Cookie: " + std::string(value);
    mpv_node item{};
    item.format = MPV_FORMAT_STRING;
    item.u.string = header.data();
    mpv_node_list list{};
    // A list of no elements clears the header; one element holding a bare "Cookie: " would still
    // send it. The nodes only point at these locals, which outlive the waiting call below.
    list.num = value.empty() ? 0 : 1;
    list.values = &item;
    mpv_node node{};
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    mpv_set_property(mpv, "http-header-fields", MPV_FORMAT_NODE, &node);
}

}  // namespace

void PlayerEngine::applyFixedOptions(mpv_handle *mpv, bool beforeInit) const
{
    for (const FixedOption &option : kFixedOptions) {
        // Before mpv_initialize the whole table is set. Afterwards only the entries marked
        // changeable are repeated, which is enough to undo what a newly loaded mpv.conf did to
        // them.
        if (beforeInit || option.changeableAtRunTime) {
            mpv_set_option_string(mpv, option.name, option.value);
        }
    }
}

void PlayerEngine::loadEngineFilesLocked(mpv_handle *mpv, const std::string &folder,
                                         bool &configFound)
{
    namespace fs = std::filesystem;
    // The error_code overloads report a missing folder or file as a plain false instead of
    // throwing.
    std::error_code error;
    // mpv_load_config_file takes absolute paths only.
    const fs::path base = fs::absolute(folder, error);
    const fs::path config = base / "mpv.conf";
    configFound =
        fs::is_regular_file(config, error) && mpv_load_config_file(mpv, config.c_str()) >= 0;
    const fs::path input = base / "input.conf";
    if (fs::is_regular_file(input, error)) {
        // The new map replaces the old one as a whole, even when it is empty; without an
        // input.conf the earlier bindings stay. This write is why the caller must hold
        // m_stateMutex.
        m_keyBindings = readKeyBindings(input.string());
    }
}

bool PlayerEngine::LoadEngineFiles(const std::string &folder)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr || folder.empty()) {
        return false;
    }
    bool configFound = false;
    {
        std::lock_guard state(m_stateMutex);
        loadEngineFilesLocked(mpv, folder, configFound);
    }
    // Must follow the loading, since mpv.conf may have changed these options. It runs even when no
    // mpv.conf was found.
    applyFixedOptions(mpv, false);
    return configFound;
}

bool PlayerEngine::PressKey(std::string_view keyName)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr) {
        return false;
    }
    std::string command;
    {
        std::lock_guard state(m_stateMutex);
        const auto found = m_keyBindings.find(keyName);
        if (found == m_keyBindings.end()) {
            return false;
        }
        // Copied so that m_stateMutex is free again before the command below waits for mpv's core;
        // getters on the drawing thread need that mutex.
        command = found->second;
    }
    return mpv_command_string(mpv, command.c_str()) >= 0;
}

// Switching re-creates the video output on mpv's core, which for the render API's output
// waits for the view's thread to draw: that thread must not wait for the switch.
void PlayerEngine::SetVideoOutput(std::string_view videoOutput)
{
    std::shared_lock life(m_lifeMutex);
    if (mpv_handle *mpv = m_mpv.load()) {
        // A string_view need not end in a NUL, which mpv's string format needs. mpv copies the
        // value, so the local may go when the call returns.
        const std::string name(videoOutput);
        const char *value = name.c_str();
        mpv_set_property_async(mpv, kOtherSet, "vo", MPV_FORMAT_STRING, &value);
    }
}

void PlayerEngine::Play() { setPaused(false); }

void PlayerEngine::Pause() { setPaused(true); }

void PlayerEngine::setPaused(bool paused)
{
    {
        // Both locks end with this block: deliverTransitions runs the listener, which may call the
        // engine again, and m_stateMutex is not recursive.
        std::shared_lock life(m_lifeMutex);
        mpv_handle *mpv = m_mpv.load();
        if (mpv == nullptr) {
            return;
        }
        std::lock_guard state(m_stateMutex);
        setPausedLocked(mpv, paused);
    }
    deliverTransitions();
}

// The pause is taken at once, so that a second toggle right after reads the new state;
// mpv makes it without the caller waiting.
void PlayerEngine::setPausedLocked(mpv_handle *mpv, bool paused)
{
    int flag = paused ? 1 : 0;
    // A request mpv does not queue gets no reply, so neither the count nor m_paused may change for
    // it; a count left too high would keep mpv's own pause reports from being believed.
    if (mpv_set_property_async(mpv, kPauseSet, "pause", MPV_FORMAT_FLAG, &flag) >= 0) {
        ++m_pauseRequests;
        m_paused = paused;
        noteStateLocked();
    }
}

std::string PlayerEngine::GetVersion() const
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    char *version = mpv != nullptr ? mpv_get_property_string(mpv, "mpv-version") : nullptr;
    if (version == nullptr) {
        return {};
    }
    std::string text(version);
    // The string belongs to mpv's allocator and must be released with mpv_free, after the copy.
    mpv_free(version);
    return text;
}

void PlayerEngine::SetCustomLogo(std::string_view pictureBytes)
{
    std::shared_lock life(m_lifeMutex);
    if (m_mpv.load() != nullptr) {
        std::lock_guard state(m_stateMutex);
        m_logo.assign(pictureBytes);
    }
}

std::string PlayerEngine::CustomLogo() const
{
    // Needs no mpv handle: Destroy() leaves m_logo alone, so the picture can still be read
    // afterwards.
    std::lock_guard state(m_stateMutex);
    return m_logo;
}

int PlayerEngine::GetDuration() const
{
    // Lock order is m_lifeMutex, then m_stateMutex, as in Create and Destroy; taking them the
    // other way round could deadlock. With no medium the result is 0, whatever m_durationSeconds
    // still holds.
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    return m_mpv.load() == nullptr || m_phase.load() == Phase::Idle ? 0
                                                                    : milliseconds(m_durationSeconds);
}

int PlayerEngine::GetPosition() const
{
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    return m_mpv.load() == nullptr || m_phase.load() == Phase::Idle ? 0
                                                                    : milliseconds(m_positionSeconds);
}

void PlayerEngine::SetPosition(int milliseconds)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    // A seek while the medium is still opening or already closing is dropped, not kept for later.
    if (mpv == nullptr || m_phase.load() != Phase::Loaded) {
        return;
    }
    std::lock_guard state(m_stateMutex);
    // mpv takes seconds as text: 1500 becomes "1.500000" and -200 becomes "0.000000". The decimal
    // point relies on LC_NUMERIC being "C".
    seekLocked(mpv, std::to_string(std::max(milliseconds, 0) / 1000.0), "absolute");
}

void PlayerEngine::seekLocked(mpv_handle *mpv, const std::string &seconds, const char *flags)
{
    const char *args[] = {"seek", seconds.c_str(), flags, nullptr};
    if (mpv_command_async(mpv, kSeekReply, args) >= 0) {
        // Keeps IsSeeking() true from this moment, before mpv has reported anything.
        ++m_seekRequests;
    }
}

int PlayerEngine::GetVolume() const
{
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    // Rounded to the nearest whole number, so a reported 54.6 reads as 55.
    return m_mpv.load() == nullptr ? 0 : static_cast<int>(std::lround(m_volume));
}

void PlayerEngine::SetVolume(int volume)
{
    std::shared_lock life(m_lifeMutex);
    if (mpv_handle *mpv = m_mpv.load()) {
        std::lock_guard state(m_stateMutex);
        double value = std::clamp(volume, 0, 100);
        if (mpv_set_property_async(mpv, kVolumeSet, "volume", MPV_FORMAT_DOUBLE, &value) >= 0) {
            ++m_volumeRequests;
            // Stored at once so that a GetVolume right after reads the new value; a request that
            // was not queued leaves the old one standing.
            m_volume = value;
        }
    }
}

bool PlayerEngine::IsSeeking() const
{
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    return m_mpv.load() != nullptr && m_phase.load() == Phase::Loaded
           && (m_seeking || m_seekRequests > 0 || m_seekTaken);
}

int PlayerEngine::GetBufferProgress() const
{
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    if (m_mpv.load() == nullptr || m_phase.load() != Phase::Loaded || !m_waitingForCache) {
        return 0;
    }
    return static_cast<int>(std::clamp<int64_t>(m_cachePercent, 0, 100));
}

std::string PlayerEngine::GetConfig(int item) const
{
    std::shared_lock life(m_lifeMutex);
    std::lock_guard state(m_stateMutex);
    const auto found = m_config.find(item);
    // Stored items outlive Destroy(), but without an engine, as for an unknown item, the text is
    // empty.
    return m_mpv.load() != nullptr && found != m_config.end() ? found->second : std::string();
}

bool PlayerEngine::SetConfig(int item, std::string_view value)
{
    std::shared_lock life(m_lifeMutex);
    mpv_handle *mpv = m_mpv.load();
    if (mpv == nullptr
        || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return false;
    }
    std::lock_guard state(m_stateMutex);
    m_config[item] = std::string(value);
    if (item == kConfigStreamCookie) {
        setCookieHeader(mpv, value);
    }
    return true;
}

}  // namespace btseeker::playback
