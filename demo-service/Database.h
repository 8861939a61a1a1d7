#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace demo {

// One SQLite connection shared by the request threads (opened in serialized mode). Every statement takes its
// values as bound parameters; nothing from a request is ever spliced into SQL text.
class Database {
public:
    using Value = std::variant<std::int64_t, std::string_view>;
    using Row = std::vector<std::string>; // every column as text; NULL reads as ""

    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements without parameters (schema, transactions).
    void exec(const char* sql);
    std::vector<Row> rows(std::string_view sql, const std::vector<Value>& values = {});
    // Runs one statement; returns the row id of the last insert.
    std::int64_t run(std::string_view sql, const std::vector<Value>& values = {});

private:
    sqlite3* db_ = nullptr;
};

} // namespace demo
