#pragma once
// The history kept between runs: plays (where each medium was left) and search
// keywords, in one SQLite file in WAL mode.
//
// Opening never fails the caller. A file at the path that is not our store (not
// a database, corrupt, another program's database, a newer schema) is moved
// aside under a dated name and a new store is made; a folder or disk that cannot
// be written leaves the store unavailable. Either way notice() says so once.
// A write that fails later (disk full, file made read-only) makes the store
// unavailable from then on, with failure() saying why.
//
// Text is kept as blobs of the bytes the app holds: keys are paths and
// addresses as the system spells them, titles and keywords the app's text (GBK). A Store is used by one thread at a time; several processes may share
// the file (the app and btseeker-cli), SQLite serialises them.

#include "history/sqlite_handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::history {

inline constexpr std::size_t kMaxKeywords = 50;
inline constexpr std::size_t kMaxPlays = 500;

struct Play {
    std::string key;  // see play_key.h
    std::string title;
    std::int64_t positionMs = 0;
    std::int64_t durationMs = 0;      // 0 when not known
    std::int64_t lastPlayedMs = 0;    // milliseconds since the Unix epoch
    bool operator==(const Play &) const = default;
};

// $XDG_DATA_HOME/btseeker/history.sqlite3 (~/.local/share when unset or relative);
// empty when neither XDG_DATA_HOME nor HOME is set.
std::string historyPath();

class Store {
public:
    explicit Store(std::string path);
    Store(Store &&) noexcept = default;
    Store &operator=(Store &&) noexcept = default;

    bool available() const { return m_connection != nullptr; }
    // What opening had to say (moved aside, unavailable), empty when all went well.
    const std::string &notice() const { return m_notice; }
    // Why the store became unavailable, empty while it is not.
    const std::string &failure() const { return m_failure; }
    const std::string &path() const { return m_path; }

    // Newest first.
    std::vector<Play> plays(std::size_t limit = kMaxPlays);
    std::optional<Play> play(std::string_view key);
    std::vector<std::string> keywords();

    // Each returns false when the store is or becomes unavailable.
    bool savePlay(const Play &play);
    bool clearPlays();
    bool addKeyword(std::string_view keyword, std::int64_t searchedMs);
    bool clearKeywords();

private:
    bool open();
    bool execute(const char *sql);
    Statement prepare(const char *sql);
    bool step(sqlite3_stmt *statement);  // one row (SQLITE_ROW) or done
    bool keepNewest(const char *deleteSql, std::size_t limit);  // deleteSql binds the limit
    void fail(const std::string &what);

    std::string m_path;
    Connection m_connection;
    std::string m_notice;
    std::string m_failure;
};

}  // namespace btseeker::history
