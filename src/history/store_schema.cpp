#include "history/store_schema.h"

#include <array>
#include <string_view>

namespace btseeker::history::schema {

namespace {

// Migration N takes the file from version N to N + 1; the version is the
// file's user_version. A change to the schema is a new entry, never an edit.
constexpr std::array<const char *, 1> kMigrations = {
    // 0 -> 1
    "CREATE TABLE plays ("
    "  key BLOB PRIMARY KEY NOT NULL,"
    "  title BLOB NOT NULL,"
    "  position_ms INTEGER NOT NULL,"
    "  duration_ms INTEGER NOT NULL,"
    "  last_played_ms INTEGER NOT NULL);"
    "CREATE INDEX plays_by_time ON plays (last_played_ms);"
    "CREATE TABLE keywords ("
    "  keyword BLOB UNIQUE NOT NULL,"
    "  searched_ms INTEGER NOT NULL);",
};
constexpr int kCurrentVersion = static_cast<int>(kMigrations.size());

Outcome failed(sqlite3 *connection, int code, std::string_view doing)
{
    if ((code & 0xFF) == SQLITE_NOTADB)
        return {Verdict::notOurs, std::string("not a database: ") + sqlite3_errmsg(connection)};
    if ((code & 0xFF) == SQLITE_CORRUPT)
        return {Verdict::notOurs, std::string("damaged: ") + sqlite3_errmsg(connection)};
    return {Verdict::unavailable, std::string(doing) + ": " + sqlite3_errmsg(connection)};
}

// The single integer a pragma or count query gives.
int queryNumber(sqlite3 *connection, const char *sql, int &code)
{
    sqlite3_stmt *statement = nullptr;
    code = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    int value = 0;
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return value;
}

std::string queryText(sqlite3 *connection, const char *sql, int &code)
{
    sqlite3_stmt *statement = nullptr;
    code = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    std::string text;
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            if (const unsigned char *column = sqlite3_column_text(statement, 0))
                text = reinterpret_cast<const char *>(column);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return text;
}

Outcome migrate(sqlite3 *connection, int from)
{
    int code = sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return failed(connection, code, "starting the schema update");
    for (int version = from; version < kCurrentVersion && code == SQLITE_OK; ++version)
        code = sqlite3_exec(connection, kMigrations[version], nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        const std::string stamp = "PRAGMA user_version = " + std::to_string(kCurrentVersion)
                                  + "; PRAGMA application_id = " + std::to_string(kApplicationId);
        code = sqlite3_exec(connection, stamp.c_str(), nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Outcome outcome = failed(connection, code, "updating the schema");
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        return outcome;
    }
    return {};
}

}  // namespace

Outcome prepare(sqlite3 *connection)
{
    int code = SQLITE_OK;
    const int applicationId = queryNumber(connection, "PRAGMA application_id", code);
    if (code != SQLITE_OK)
        return failed(connection, code, "reading the file");
    const int version = queryNumber(connection, "PRAGMA user_version", code);
    if (code != SQLITE_OK)
        return failed(connection, code, "reading the file");
    const int tables = queryNumber(connection, "SELECT count(*) FROM sqlite_schema", code);
    if (code != SQLITE_OK)
        return failed(connection, code, "reading the file");

    const bool fresh = applicationId == 0 && version == 0 && tables == 0;
    if (!fresh && applicationId != kApplicationId)
        return {Verdict::notOurs, "another program's database"};
    if (version > kCurrentVersion)
        return {Verdict::notOurs, "made by a newer version (schema " + std::to_string(version)
                                      + ", this one knows " + std::to_string(kCurrentVersion)
                                      + ")"};
    if (!fresh) {
        const std::string check = queryText(connection, "PRAGMA quick_check", code);
        if (code != SQLITE_OK)
            return failed(connection, code, "checking the file");
        if (check != "ok")
            return {Verdict::notOurs, "damaged: " + check};
    }
    if (sqlite3_db_readonly(connection, "main") == 1)
        return {Verdict::unavailable, "the file is read-only"};

    const std::string mode = queryText(connection, "PRAGMA journal_mode = WAL", code);
    if (code != SQLITE_OK)
        return failed(connection, code, "opening the journal");
    if (mode != "wal")
        return {Verdict::unavailable, "the journal cannot be kept beside the file"};
    // In WAL mode NORMAL survives the process being killed; only a power cut
    // can lose the last few writes, never the store.
    code = sqlite3_exec(connection, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return failed(connection, code, "setting up the file");
    if (version < kCurrentVersion)
        return migrate(connection, version);
    return {};
}

}  // namespace btseeker::history::schema
