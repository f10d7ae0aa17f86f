#pragma once
// The video engine wrapper over libmpv: one object per process, created with the main
// window and destroyed at exit. Every operation may be called from the UI thread and from
// worker threads. After a failed creation (Handle() == 0) every call is a harmless no-op
// that returns 0, false or an empty text.
//
// The state is changed by Open, Close, Play, Pause and ProcessEvents (the one drain of
// mpv's events) only. Each change is reported to the state listener as a transition, so
// that no caller has to sample GetState to learn about one; the getters only read.
//
// The thread that draws the video (the view's, the UI thread) calls the engine too, and
// mpv's core may be waiting for it to draw a frame: so the controls hand their requests
// to mpv without waiting for its core, and the getters read what mpv last reported
// (observed properties, the track list fetched without waiting), never mpv itself. Open,
// Close, GetSubtitleText, GetVersion, SetConfig and PressKey still wait for mpv's core;
// mpv runs a request that is waited for ahead of those still queued.
//
// Units: duration and position in milliseconds, volume 0..100 (the volume slider's range),
// buffer progress in percent. Texts handed in and out are GBK unless noted.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "playback/subtitle_files.h"

struct mpv_event;
struct mpv_event_end_file;
struct mpv_handle;

namespace btseeker::playback {

// libmpv refuses to start unless LC_NUMERIC is "C", and a toolkit may have set the
// user's locale: called before the engine or a view of it is made.
void useCNumericLocale();

struct EngineBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct EngineSetup {
    // Folder with the engine's mpv.conf and input.conf; empty or missing files: none.
    std::string engineFolder;
    // mpv video output: "null" until a view offers its render context ("libmpv").
    std::string videoOutput = "null";
    // mpv audio output; empty lets the engine pick the system's.
    std::string audioOutput;
};

enum class TrackKind { Audio, Subtitle };

// One audio or subtitle track of the loaded medium; texts GBK, empty when not given.
struct EngineTrack {
    long long id = 0;  // the engine's track number, 1 and up within a kind
    std::string title;
    std::string language;
    bool selected = false;
    bool external = false;  // added from a subtitle file
};

class PlayerEngine {
public:
    // The reply numbers of the engine's own commands that are not waited for: a subtitle
    // file beside the medium (with the medium's playlist entry in the low bits), a
    // caption, a seek and a subtitle file the user added. Close's count up from 1 and
    // never reach them.
    static constexpr uint64_t kSubtitleReplyTag = uint64_t(1) << 63;
    static constexpr uint64_t kCaptionReply = kSubtitleReplyTag - 1;
    static constexpr uint64_t kSeekReply = kCaptionReply - 1;
    static constexpr uint64_t kSubtitleAddReply = kCaptionReply - 2;

    // GetState values the application relies on.
    static constexpr int kNothingOpen = 0;
    static constexpr int kOpening = 1;
    // The first frame is shown; reported once per medium, directly followed by 3, 4 or 5.
    static constexpr int kOpened = 2;
    static constexpr int kPaused = 3;
    static constexpr int kBuffering = 4;  // waiting for the stream cache or seeking
    static constexpr int kPlaying = 5;
    static constexpr int kClosing = 6;

    // Configuration items: the engine GUID text, and "FTN5K=" + cookie for stream requests.
    static constexpr int kConfigGuid = 3;
    static constexpr int kConfigStreamCookie = 1105;

    PlayerEngine() = default;
    ~PlayerEngine();
    PlayerEngine(const PlayerEngine &) = delete;
    PlayerEngine &operator=(const PlayerEngine &) = delete;

    // Starts the engine; returns the instance handle (> 0) or 0 on failure. The bounds
    // are kept beside the handle. Sets LC_NUMERIC to "C" first, which libmpv requires
    // (call it after the QApplication exists, as QApplication resets the locale).
    // A second call on a created engine returns the existing handle.
    int Create(int left, int top, int width, int height, const EngineSetup &setup = {});
    // Stops playback and ends the engine; the destructor calls it.
    void Destroy();

    int Handle() const noexcept { return m_handle.load(); }
    EngineBounds Bounds() const;

    // Why an open ended without playing; OpenFailure::None after a success.
    enum class OpenFailure { None, Refused, Unreadable, NotMedia, NothingToPlay, Other };

    // Called with (old state, new state) for every change, on the thread that made it
    // (ProcessEvents' caller, or Open's and Close's), after the engine's locks are let go:
    // it may call the engine. A medium that ends (closed, at its end or broken) passes
    // through 6; a failed open goes from 1 to 0 with LastOpenFailure() set.
    using StateListener = std::function<void(int oldState, int newState)>;
    void SetStateListener(StateListener listener);

    // Opens a local file path or an http, https, ftp, rtmp, rtsp, mms or file address and
    // starts playing it; other schemes are refused. False when nothing was handed over.
    // Whatever mpv plays for it (the entries of a playlist or folder) is this medium.
    bool Open(std::string_view mediaGbk);
    // Stops whatever mpv plays and empties its playlist, in any state.
    void Close();
    void Play();
    void Pause();
    std::string GetVersion() const;  // e.g. "mpv 0.35.1"
    // Keeps the logo picture bytes (PNG or JPEG); the view shows them while nothing plays.
    void SetCustomLogo(std::string_view pictureBytes);
    std::string CustomLogo() const;
    int GetState() const;
    int GetDuration() const;  // ms, 0 when unknown
    // ms, 0 when nothing plays; as mpv last reported it, so a seek shows once it is made.
    int GetPosition() const;
    void SetPosition(int milliseconds);
    // 0..100: the last SetVolume at once, else what mpv reported (a key binding's change
    // once the events are drained).
    int GetVolume() const;
    void SetVolume(int volume);
    // From a seek's request until mpv has made it and plays on.
    bool IsSeeking() const;
    // Percent of the cache filled while playback waits for it; 0 when not waiting.
    int GetBufferProgress() const;
    std::string GetConfig(int item) const;
    // Stores the item's text; item 1105 also becomes the "Cookie:" header of the stream's
    // HTTP requests (an empty value removes it). False for a value with a line break.
    bool SetConfig(int item, std::string_view value);

    // Why the last open ended in failure (mpv's error text, ASCII); empty after success.
    std::string LastError() const;
    OpenFailure LastOpenFailure() const;

    // Loads mpv.conf and input.conf from the folder; used again after the first-run
    // unpacking. False when the folder holds no mpv.conf.
    bool LoadEngineFiles(const std::string &folder);
    // Runs the input.conf binding of an mpv key name ("SPACE", "LEFT", "m", ...).
    bool PressKey(std::string_view keyName);

    // Tracks of the loaded medium (player_engine_tracks.cpp) ----------------------------
    // Opening a local file also adds the subtitle files beside it (subtitlesBeside) soon
    // after it has loaded, and shows the first of them: they are read and checked on a
    // thread of their own and handed to mpv without waiting, so they join the track list
    // one after the other.
    //
    // The list as last fetched from mpv (player_engine_track_list.cpp): known from the
    // first frame's report (state 2) on, and fetched again after every change, which the
    // track-list handler then reports. A track chosen with SelectTrack is selected in it
    // at once.
    std::vector<EngineTrack> GetTracks(TrackKind kind) const;
    // Switches to the track without restarting playback; id 0 turns the kind off. False
    // when nothing is loaded or the request was not taken.
    bool SelectTrack(TrackKind kind, long long id);
    // Adds a subtitle file (GBK path) to the loaded medium, its text converted to UTF-8
    // when it is GBK/GB18030 or UTF-16; select shows it at once. The file is read and
    // checked on the calling thread (a large one takes a good part of a second: the UI
    // reads it on a worker, readSubtitleFile, and hands the result to the overload
    // below). False when nothing is loaded or the file was refused; mpv parses it
    // without the caller waiting. A refused file is named in a caption on the video.
    bool AddSubtitle(std::string_view pathGbk, bool select = true);
    bool AddSubtitle(std::string_view pathGbk, const SubtitleSource &subtitle, bool select = true);
    // The subtitle line shown now (GBK); empty when none.
    std::string GetSubtitleText() const;
    // Seeks exactly by this many milliseconds from the current position (negative: back).
    void SeekBy(int milliseconds);
    // Runs whenever the medium's track list changed (for a medium that is starting, once
    // its first frame is shown), in ProcessEvents with the engine's locks held: it must
    // only post work to its owner's thread.
    void SetTrackListHandler(std::function<void()> handler);

    // For the video view --------------------------------------------------------------
    // Switches the mpv video output at run time ("libmpv" or "null"), without waiting
    // for mpv to make it.
    void SetVideoOutput(std::string_view videoOutput);
    // Called from mpv's threads whenever events wait; it must only post work to the
    // owner's thread, which then calls ProcessEvents(), the only reader of mpv's events.
    // One handler at a time (the view takes it); Destroy() removes it.
    void SetWakeupHandler(std::function<void()> handler);
    void ProcessEvents();
    // Runs once at the start of Destroy() (also on an engine never created) so a view can
    // free its render context and let go of the engine; it must not call into the engine.
    void SetReleaseHook(std::function<void()> hook);
    // A medium is loaded (state 2..6) -- read without touching mpv, safe while rendering.
    bool HasLoadedMedia() const noexcept { return m_phase.load() >= Phase::Loaded; }
    // A medium is opening or loaded (state 1..6), read the same way.
    bool HasMedium() const noexcept { return m_phase.load() != Phase::Idle; }
    // The raw mpv handle for the render API; nullptr before creation.
    mpv_handle *NativeHandle() const noexcept { return m_mpv.load(); }

private:
    enum Phase : int { Idle, Opening, Loaded, Closing };
    using Transitions = std::vector<std::pair<int, int>>;

    static void onWakeup(void *self);
    void observeProperties(mpv_handle *mpv);
    void setPaused(bool paused);
    void setPausedLocked(mpv_handle *mpv, bool paused);
    void seekLocked(mpv_handle *mpv, const std::string &seconds, const char *flags);
    void propertySetLocked(mpv_handle *mpv, const mpv_event &reply);
    void observedPropertyLocked(const mpv_event &event);
    void drainEventsLocked(mpv_handle *mpv);
    void handleEventLocked(mpv_handle *mpv, const mpv_event &event);
    void endMediumLocked(const mpv_event_end_file &end);
    void enterPhaseLocked(Phase phase);
    int derivedStateLocked() const;
    void noteStateLocked();
    void deliverTransitions();
    void applyFixedOptions(mpv_handle *mpv, bool beforeInit) const;
    void loadEngineFilesLocked(mpv_handle *mpv, const std::string &folder, bool &configFound);
    int loadedStateLocked(mpv_handle *mpv) const;
    // The reply number of the observed "track-list".
    static constexpr uint64_t kTrackListReply = 1;
    // The reply numbers of the engine's property requests (a numbering of their own).
    enum SetReply : uint64_t { kPauseSet = 1, kVolumeSet, kAudioSet, kSubtitleSet, kOtherSet };
    void handOverNextSubtitleLocked(mpv_handle *mpv);
    void subtitleHandedOverLocked(mpv_handle *mpv, const mpv_event &reply);
    void startReadingSubtitlesBesideLocked();
    void addSubtitlesBesideLocked(mpv_handle *mpv);
    void notifyTrackListChanged();
    // The track list's fetch (player_engine_track_list.cpp).
    void trackListChangedLocked(mpv_handle *mpv);
    void fetchTrackListLocked(mpv_handle *mpv);
    void trackFieldFetchedLocked(mpv_handle *mpv, const mpv_event &reply);
    void trackListFetchedLocked(mpv_handle *mpv);
    void forgetTrackListLocked();
    void trackSelectedLocked(TrackKind kind, long long id);
    void trackSelectionSetLocked(mpv_handle *mpv, TrackKind kind, bool taken);

    // Shared by every operation, exclusive in Create and Destroy.
    mutable std::shared_mutex m_lifeMutex;
    std::atomic<mpv_handle *> m_mpv{nullptr};
    std::atomic<int> m_handle{0};
    EngineBounds m_bounds;

    // Playback bookkeeping, fed by Open, Close and the event drain.
    mutable std::mutex m_stateMutex;
    std::atomic<Phase> m_phase{Phase::Idle};
    std::atomic<int> m_state{kNothingOpen};
    long long m_expectedEntry = -1;  // playlist entry of the medium; -1: the next to start
    long long m_startedEntry = -1;   // the entry mpv started last
    bool m_restarted = false;        // the loaded medium has shown its first frame
    bool m_paused = false;           // mpv's observed pause, paused-for-cache and seeking
    bool m_waitingForCache = false;
    int64_t m_cachePercent = 0;       // mpv's observed cache-buffering-state
    double m_durationSeconds = 0;     // mpv's observed duration; 0: not known yet
    double m_positionSeconds = 0;     // mpv's observed time-pos
    bool m_trackListChanged = false;  // not yet reported to the track-list handler
    bool m_seeking = false;
    // Requests handed to mpv and not yet answered. While a pause or volume of the
    // engine's own is on its way, what mpv reports is an older value: the requested one
    // stands, and the report is only kept for a refused request.
    int m_pauseRequests = 0;
    bool m_reportedPause = false;
    int m_volumeRequests = 0;
    double m_volume = 100;  // what GetVolume gives
    double m_reportedVolume = 100;
    int m_seekRequests = 0;
    bool m_seekTaken = false;  // a seek was taken; mpv has not played on since
    uint64_t m_closeRequest = 0;  // the Close whose stop mpv has not yet confirmed
    std::string m_lastError;
    OpenFailure m_lastFailure = OpenFailure::None;
    Transitions m_transitions;  // made under m_stateMutex, not yet delivered
    std::map<int, std::string> m_config;
    std::map<std::string, std::string, std::less<>> m_keyBindings;
    std::string m_logo;
    std::vector<std::string> m_subtitlesBeside;  // UTF-8 paths, for the medium opening

    // The track list as last fetched, field by field (the whole list would copy every
    // converted subtitle text along), with replies numbered by fetch, track and field.
    struct ListedTrack {
        std::string type;  // "audio", "sub", "video"
        EngineTrack track;
    };
    struct TrackListFetch {
        uint32_t number = 0;     // of the fetch under way; its replies carry it
        bool running = false;
        bool again = false;      // the list changed while it ran
        size_t unanswered = 0;   // field replies still to come
        std::vector<ListedTrack> tracks;
    };
    // A track chosen with SelectTrack, kept over the fetched lists until one fetched
    // after mpv took the choice.
    struct ChosenTrack {
        bool active = false;
        long long id = 0;
        bool taken = false;          // mpv has answered the choice
        uint32_t firstFetchAfter = 0;  // the number of the first fetch that shows it
    };
    std::vector<ListedTrack> m_tracks;
    bool m_tracksKnown = false;  // fetched once for the loaded medium
    TrackListFetch m_trackFetch;
    ChosenTrack m_chosen[2];  // by TrackKind

    std::mutex m_wakeupMutex;
    std::function<void()> m_wakeupHandler;
    std::mutex m_hookMutex;
    std::function<void()> m_releaseHook;
    std::mutex m_trackHandlerMutex;
    std::function<void()> m_trackListHandler;
    // Held while transitions are delivered, so that they arrive in order; recursive for a
    // listener that calls Open or Close.
    std::recursive_mutex m_deliverMutex;
    StateListener m_listener;

    // The subtitle files beside the loaded medium, read and checked on a thread of their
    // own (a large one takes a good part of a second), then handed to mpv by the event
    // drain without waiting for it to parse them; the entry they belong to. Last, so
    // that the engine's end waits for the reading before anything it wakes goes away.
    using SubtitlesRead = std::deque<std::pair<std::string, SubtitleSource>>;
    std::future<SubtitlesRead> m_besideRead;
    long long m_besideEntry = -1;
    SubtitlesRead m_besidePending;  // read, not yet handed over: one at a time, in order
    bool m_besideWaiting = false;   // mpv has not answered the last one yet
    bool m_besideShown = false;     // one of them was taken and shown
    std::future<void> m_besideReader;
};

}  // namespace btseeker::playback
