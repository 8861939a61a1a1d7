/*
 * Wraps a SQLite connection and reports failures as exceptions carrying SQLite's own message. Both
 * rows() and run() prepare a fresh statement, bind the values in order, step it and finalize it on
 * leaving, so no statement outlives its call.
 */
#include "Database.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace demo {

namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// The message belongs to the connection's latest call, so this must run directly after the one
// that failed.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

Statement prepare(sqlite3* db, std::string_view sql, const std::vector<Database::Value>& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    // Owned before binding starts, so a failed bind still finalizes the statement.
    Statement statement(raw);
    // SQLite numbers parameters from 1. Text is bound as transient, meaning SQLite copies it and
    // the caller's views may end afterwards.
    int index = 1;
    for (const auto& value : values) {
        int rc = std::holds_alternative<std::int64_t>(value)
                     ? sqlite3_bind_int64(raw, index, std::get<std::int64_t>(value))
                     : sqlite3_bind_text(raw, index, std::get<std::string_view>(value).data(),
                                         static_cast<int>(std::get<std::string_view>(value).size()),
                                         SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) fail(db, "bind");
        ++index;
    }
    return statement;
}

} // namespace

Database::Database(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it is closed here because
        // the destructor does not run after a throwing constructor.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Waits up to five seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA foreign_keys = ON");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_, "exec");
}

std::vector<Database::Row> Database::rows(std::string_view sql, const std::vector<Value>& values) {
    Statement statement = prepare(db_, sql, values);
    std::vector<Row> result;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row row;
        const int columns = sqlite3_column_count(statement.get());
        for (int column = 0; column < columns; ++column) {
            // Fetched before the byte count, since this call may convert the value to text and
            // change its length.
            const auto* text = sqlite3_column_text(statement.get(), column);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), column)));
        }
        result.push_back(std::move(row));
    }
    // The loop also ends on errors; only SQLITE_DONE means the result is complete.
    if (rc != SQLITE_DONE) fail(db_, "step");
    return result;
}

std::int64_t Database::run(std::string_view sql, const std::vector<Value>& values) {
    Statement statement = prepare(db_, sql, values);
    // A statement that yields a row counts as failed here, so queries belong in rows().
    if (sqlite3_step(statement.get()) != SQLITE_DONE) fail(db_, "step");
    return sqlite3_last_insert_rowid(db_);
}

} // namespace demo
