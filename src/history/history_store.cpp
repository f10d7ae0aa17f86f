#include "history/history_store.h"

#include "history/store_schema.h"

#include "base/xdg_folder.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace btseeker::history {

namespace {

std::string datedSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, ".broken-%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its journal out of the way; the shared-memory index is
// only a cache and is removed. Left behind, a stale journal would be replayed
// into the new store. Returns the new name, empty when the rename failed.
std::string moveAside(const std::string &path, std::string &why)
{
    namespace fs = std::filesystem;
    std::string aside = path + datedSuffix();
    std::error_code error;
    for (int n = 2; fs::exists(aside, error); ++n)
        aside = path + datedSuffix() + "-" + std::to_string(n);
    fs::rename(path, aside, error);
    if (error) {
        why = error.message();
        return {};
    }
    for (const char *companion : {"-wal", "-journal"}) {
        if (fs::exists(path + companion, error))
            fs::rename(path + companion, aside + companion, error);
    }
    fs::remove(path + "-shm", error);
    return aside;
}

void bindText(sqlite3_stmt *statement, int index, std::string_view text)
{
    sqlite3_bind_blob64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt *statement, int index)
{
    const void *bytes = sqlite3_column_blob(statement, index);
    const int size = sqlite3_column_bytes(statement, index);
    return bytes ? std::string(static_cast<const char *>(bytes), size) : std::string();
}

Play columnPlay(sqlite3_stmt *statement)
{
    return {columnText(statement, 0), columnText(statement, 1),
            sqlite3_column_int64(statement, 2), sqlite3_column_int64(statement, 3),
            sqlite3_column_int64(statement, 4)};
}

// Whether the file is empty or begins as an SQLite database does. Checked before
// SQLite opens it, which could otherwise take a journal beside it for its own.
bool looksLikeDatabase(const std::string &path)
{
    constexpr std::string_view magic("SQLite format 3\0", 16);
    std::ifstream file(path, std::ios::binary);
    char head[16] = {};
    file.read(head, sizeof head);
    return file.gcount() == 0 || std::string_view(head, file.gcount()) == magic;
}

constexpr const char *kPlayColumns = "key, title, position_ms, duration_ms, last_played_ms";

}  // namespace

std::string historyPath()
{
    const std::string base = base::xdgFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? std::string() : base + "/btseeker/history.sqlite3";
}

Store::Store(std::string path) : m_path(std::move(path))
{
    if (m_path.empty()) {
        m_notice = "history is off: neither XDG_DATA_HOME nor HOME is set";
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), error);
    if (error) {
        m_notice = "history is off: cannot make the folder for " + m_path + ": " + error.message();
        return;
    }
    if (!looksLikeDatabase(m_path))
        m_failure = "not a database";
    else if (open())
        return;
    else if (!m_notice.empty())
        return;  // unavailable
    const std::string reason = m_failure;
    m_failure.clear();
    std::string why;
    const std::string aside = moveAside(m_path, why);
    if (aside.empty()) {
        m_notice = "history is off: " + m_path + " is not a btseeker history (" + reason
                   + ") and cannot be moved aside: " + why;
        return;
    }
    m_notice = m_path + " was not a btseeker history (" + reason + "); it was moved to " + aside
               + " and a new history was started";
    if (!open())
        m_notice = "history is off: " + m_failure;
}

// True when the store is ready. Otherwise m_failure holds the reason, and
// m_notice is set only when the store is unavailable rather than not ours.
bool Store::open()
{
    sqlite3 *raw = nullptr;
    const int code = sqlite3_open_v2(m_path.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection connection(raw);
    if (code != SQLITE_OK) {
        m_notice = "history is off: cannot open " + m_path + ": "
                   + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code));
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    // The app's worker and btseeker-cli may write at the same time.
    sqlite3_busy_timeout(raw, 2000);
    const schema::Outcome outcome = schema::prepare(raw);
    switch (outcome.verdict) {
    case schema::Verdict::ready:
        m_connection = std::move(connection);
        return true;
    case schema::Verdict::notOurs:
        m_failure = outcome.reason;
        return false;
    case schema::Verdict::unavailable:
        m_notice = "history is off: " + m_path + ": " + outcome.reason;
        return false;
    }
    return false;
}

void Store::fail(const std::string &what)
{
    m_failure = "history is off: " + what + ": " + sqlite3_errmsg(m_connection.get());
    m_connection.reset();
}

Statement Store::prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (!m_connection)
        return {};
    if (sqlite3_prepare_v2(m_connection.get(), sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail("reading the history");
        return {};
    }
    return Statement(statement);
}

bool Store::step(sqlite3_stmt *statement)
{
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW || code == SQLITE_DONE)
        return true;
    fail("writing the history");
    return false;
}

bool Store::keepNewest(const char *deleteSql, std::size_t limit)
{
    Statement prune = prepare(deleteSql);
    if (!prune)
        return false;
    sqlite3_bind_int64(prune.get(), 1, static_cast<sqlite3_int64>(limit));
    return step(prune.get());
}

bool Store::execute(const char *sql)
{
    if (!m_connection)
        return false;
    if (sqlite3_exec(m_connection.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    fail("writing the history");
    return false;
}

std::vector<Play> Store::plays(std::size_t limit)
{
    std::vector<Play> plays;
    const std::string sql = std::string("SELECT ") + kPlayColumns
                            + " FROM plays ORDER BY last_played_ms DESC, rowid DESC LIMIT ?";
    Statement statement = prepare(sql.c_str());
    if (!statement)
        return plays;
    sqlite3_bind_int64(statement.get(), 1, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        plays.push_back(columnPlay(statement.get()));
    return plays;
}

std::optional<Play> Store::play(std::string_view key)
{
    const std::string sql = std::string("SELECT ") + kPlayColumns + " FROM plays WHERE key = ?";
    Statement statement = prepare(sql.c_str());
    if (!statement)
        return std::nullopt;
    bindText(statement.get(), 1, key);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return columnPlay(statement.get());
}

std::vector<std::string> Store::keywords()
{
    std::vector<std::string> keywords;
    Statement statement = prepare("SELECT keyword FROM keywords ORDER BY rowid DESC LIMIT ?");
    if (!statement)
        return keywords;
    sqlite3_bind_int64(statement.get(), 1, kMaxKeywords);
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        keywords.push_back(columnText(statement.get(), 0));
    return keywords;
}

bool Store::savePlay(const Play &play)
{
    // REPLACE gives the row a new rowid: among plays of the same millisecond the
    // one saved last comes first.
    const std::string sql = std::string("INSERT OR REPLACE INTO plays (") + kPlayColumns
                            + ") VALUES (?, ?, ?, ?, ?)";
    Statement insert = prepare(sql.c_str());
    if (!insert)
        return false;
    bindText(insert.get(), 1, play.key);
    bindText(insert.get(), 2, play.title);
    sqlite3_bind_int64(insert.get(), 3, play.positionMs);
    sqlite3_bind_int64(insert.get(), 4, play.durationMs);
    sqlite3_bind_int64(insert.get(), 5, play.lastPlayedMs);
    return step(insert.get())
           && keepNewest("DELETE FROM plays WHERE rowid NOT IN (SELECT rowid FROM plays"
                         " ORDER BY last_played_ms DESC, rowid DESC LIMIT ?)",
                         kMaxPlays);
}

bool Store::clearPlays() { return execute("DELETE FROM plays"); }

bool Store::addKeyword(std::string_view keyword, std::int64_t searchedMs)
{
    Statement insert =
        prepare("INSERT OR REPLACE INTO keywords (keyword, searched_ms) VALUES (?, ?)");
    if (!insert)
        return false;
    bindText(insert.get(), 1, keyword);
    sqlite3_bind_int64(insert.get(), 2, searchedMs);
    return step(insert.get())
           && keepNewest("DELETE FROM keywords WHERE rowid NOT IN (SELECT rowid FROM"
                         " keywords ORDER BY rowid DESC LIMIT ?)",
                         kMaxKeywords);
}

bool Store::clearKeywords() { return execute("DELETE FROM keywords"); }

}  // namespace btseeker::history
