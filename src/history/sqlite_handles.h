#pragma once
// Owners of the SQLite handles: a connection closed with its statements, and a
// prepared statement finalised once.

#include <sqlite3.h>

#include <memory>

namespace btseeker::history {

struct ConnectionClose {
    void operator()(sqlite3 *connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionClose>;

struct StatementFinalize {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

}  // namespace btseeker::history
