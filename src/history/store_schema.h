#pragma once
// The store's schema: its versions, and bringing a connection's file to the
// current one. Internal to the store.

#include <sqlite3.h>

#include <string>

namespace btseeker::history::schema {

// "BTSH": tells our file from another program's SQLite database.
inline constexpr int kApplicationId = 0x42545348;

enum class Verdict {
    ready,        // at the current version, writable
    notOurs,      // not a database, damaged, foreign or newer: to be moved aside
    unavailable,  // cannot be read or written here (permissions, disk)
};

struct Outcome {
    Verdict verdict = Verdict::ready;
    std::string reason;  // in words, for notOurs and unavailable
};

// Checks what the file holds and migrates it from its version to the current
// one in one transaction; sets WAL mode.
Outcome prepare(sqlite3 *connection);

}  // namespace btseeker::history::schema
