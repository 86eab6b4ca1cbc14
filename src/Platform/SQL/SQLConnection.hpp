#pragma once

#include "Platform/SQL/SQLStatement.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct sqlite3;

namespace vorn::platform {

class SQLConnection;

// One run of a statement; rows come from next(). The statement goes back to its connection's
// cache, reset, when the cursor goes.
class SQLCursor {
public:
    SQLCursor(SQLStatement& statement, std::unique_ptr<SQLStatement> owned, bool* inUse)
        : m_statement(&statement), m_owned(std::move(owned)), m_inUse(inUse) {}
    ~SQLCursor();
    SQLCursor(SQLCursor&& other) noexcept;
    SQLCursor& operator=(SQLCursor&&) = delete;
    SQLCursor(const SQLCursor&) = delete;
    SQLCursor& operator=(const SQLCursor&) = delete;

    // True when the next row is ready in row().
    bool next() { return m_statement->step(); }
    const SQLRow& row() const { return m_statement->row(); }
    SQLStatement& statement() { return *m_statement; }

private:
    SQLStatement* m_statement;
    std::unique_ptr<SQLStatement> m_owned; // set when the cached copy was busy
    bool* m_inUse;                         // the cache entry's flag, or null
};

struct SQLConnectionOptions {
    std::string label{};
    bool foreignKeys = true;
    std::chrono::milliseconds busyTimeout{10'000};
    bool create = false;     // create the file when it is missing
    bool writeAhead = false; // switch the file to write-ahead logging
    bool queryOnly = false;  // refuse every write
    // Runs once on the new connection, before anyone else uses it; an error from it fails the
    // opening.
    std::function<void(SQLConnection&)> prepare{};
};

// One open connection to an SQLite file, with a cache of prepared statements. Not thread-safe:
// one thread at a time, which the pool guarantees. Throws SQLError.
class SQLConnection {
public:
    SQLConnection(const std::filesystem::path& file, const SQLConnectionOptions& options);
    ~SQLConnection();
    SQLConnection(const SQLConnection&) = delete;
    SQLConnection& operator=(const SQLConnection&) = delete;

    // For extensions that need the C API (custom tokenizers); the connection keeps ownership.
    sqlite3* handle() const { return m_db.get(); }
    const std::string& label() const { return m_label; }
    bool foreignKeysConfigured() const { return m_foreignKeys; }

    // Runs one statement to its end with positional arguments.
    template <class... Arguments>
    void execute(std::string_view sql, const Arguments&... arguments) {
        auto cursor = prepare(sql);
        // The statement runs to its end and is reset before the arguments go.
        cursor.statement().bindBorrowed(arguments...);
        while (cursor.next()) {
        }
    }

    template <class... Arguments>
    SQLCursor query(std::string_view sql, const Arguments&... arguments) {
        auto cursor = prepare(sql);
        cursor.statement().bind(arguments...);
        return cursor;
    }

    // The first column of the first row; none when there is no row.
    template <class T, class... Arguments>
    std::optional<T> fetchOne(std::string_view sql, const Arguments&... arguments) {
        auto cursor = prepare(sql);
        // The cursor, and with it the statement's use of the arguments, ends here.
        cursor.statement().bindBorrowed(arguments...);
        if (!cursor.next()) return std::nullopt;
        return cursor.row().template get<T>(0);
    }

    // Several statements without arguments, uncached: schema scripts.
    void executeScript(std::string_view sql);

    // From the cache; a statement that is running already (a query inside a loop over the
    // same query) is prepared afresh for this run.
    SQLCursor prepare(std::string_view sql);

    std::int64_t lastInsertRowID() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    bool isInTransaction() const;
    std::size_t cachedStatementCount() const { return m_cache.size(); }

private:
    struct CachedStatement {
        std::unique_ptr<SQLStatement> statement;
        bool inUse = false;
    };
    struct Close {
        void operator()(sqlite3* db) const;
    };

    std::unique_ptr<SQLStatement> compile(std::string_view sql);

    // Looks statements up by a view of their text, so that a hit allocates nothing.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::unique_ptr<sqlite3, Close> m_db;
    std::string m_label;
    bool m_foreignKeys;
    // Declared after m_db: statements are finalised before the connection closes.
    std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> m_cache;
    // The entry prepare() found last, and its key; entries are never removed, so both stay valid.
    CachedStatement* m_last = nullptr;
    std::string_view m_lastText;
};

// SQLite's error for the connection's last failed call.
[[noreturn]] void throwSQLError(sqlite3* db, int resultCode);

} // namespace vorn::platform
