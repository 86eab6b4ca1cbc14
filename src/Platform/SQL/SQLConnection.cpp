#include "Platform/SQL/SQLConnection.hpp"

#include "Platform/SQL/SQLError.hpp"

#include <sqlite3.h>

#include <climits>
#include <mutex>

namespace vorn::platform {

namespace {

// SQLite's memory statistics take one process-wide lock on every allocation, which readers on
// several threads then queue for. Nothing reads those statistics. The setting is only accepted
// before SQLite initialises, so it goes in before the first connection opens.
void configureSQLiteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

void throwSQLError(sqlite3* db, int resultCode) {
    if (db == nullptr) throw SQLError(resultCode, sqlite3_errstr(resultCode));
    const int extended = sqlite3_extended_errcode(db);
    const int code = (extended & 0xff) == (resultCode & 0xff) ? extended : resultCode;
    throw SQLError(code, sqlite3_errmsg(db));
}

SQLCursor::~SQLCursor() {
    if (m_statement == nullptr) return;
    m_statement->reset();
    if (m_inUse) *m_inUse = false;
}

SQLCursor::SQLCursor(SQLCursor&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_owned(std::move(other.m_owned)),
      m_inUse(std::exchange(other.m_inUse, nullptr)) {}

void SQLConnection::Close::operator()(sqlite3* db) const {
    // close_v2 waits for statements still open instead of failing with SQLITE_BUSY.
    sqlite3_close_v2(db);
}

SQLConnection::SQLConnection(const std::filesystem::path& file, const SQLConnectionOptions& options)
    : m_label(options.label), m_foreignKeys(options.foreignKeys) {
    // NOMUTEX: the pool hands a connection to one thread at a time, so SQLite's own lock per
    // call would only cost time. EXRESCODE: open failures come with their extended codes too.
    configureSQLiteOnce();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (options.create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    m_db.reset(db);
    if (opened != SQLITE_OK) throwSQLError(db, opened);
    sqlite3_extended_result_codes(db, 1);
    const auto timeout = options.busyTimeout.count();
    sqlite3_busy_timeout(db, timeout > INT_MAX ? INT_MAX : static_cast<int>(timeout));

    executeScript(options.foreignKeys ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
    if (options.writeAhead) {
        // The first statement that reads the file: a file that is no database fails here.
        const auto mode = fetchOne<std::string>("PRAGMA journal_mode = WAL");
        if (mode != "wal")
            throw SQLError(SQLITE_CANTOPEN,
                           "The database cannot use write-ahead logging (journal mode " +
                               mode.value_or("unknown") + ")");
        // In WAL mode NORMAL loses no committed transaction on a crash of the app, only on a
        // power cut, and spares one disk flush per commit.
        executeScript("PRAGMA synchronous = NORMAL");
    } else {
        // Read the header now so that a bad file fails the opening, not a later statement.
        executeScript("SELECT count(*) FROM sqlite_schema");
    }
    if (options.queryOnly) executeScript("PRAGMA query_only = ON");
    if (options.prepare) options.prepare(*this);
}

SQLConnection::~SQLConnection() {
    m_last = nullptr;
    m_cache.clear();
    m_db.reset();
}

std::unique_ptr<SQLStatement> SQLConnection::compile(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int result = sqlite3_prepare_v3(m_db.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (result != SQLITE_OK) throwSQLError(m_db.get(), result);
    if (statement == nullptr) throw SQLError(SQLITE_MISUSE, "The SQL text holds no statement");
    auto made = std::make_unique<SQLStatement>(statement);
    for (const char* rest = tail; rest < sql.data() + sql.size(); ++rest)
        if (*rest != ' ' && *rest != '\n' && *rest != '\t' && *rest != '\r' && *rest != ';')
            throw SQLError(SQLITE_MISUSE, "The SQL text holds more than one statement; "
                                          "run scripts with executeScript");
    return made;
}

SQLCursor SQLConnection::prepare(std::string_view sql) {
    // A loop runs one statement many times over: comparing with the last text costs less than
    // hashing it.
    if (m_last == nullptr || m_lastText != sql) {
        auto found = m_cache.find(sql);
        if (found == m_cache.end())
            found = m_cache.emplace(std::string(sql), CachedStatement{compile(sql), false}).first;
        m_last = &found->second;
        m_lastText = found->first;
    }
    CachedStatement& cached = *m_last;
    if (cached.inUse) {
        auto fresh = compile(sql);
        SQLStatement& statement = *fresh;
        return SQLCursor(statement, std::move(fresh), nullptr);
    }
    cached.inUse = true;
    return SQLCursor(*cached.statement, nullptr, &cached.inUse);
}

void SQLConnection::executeScript(std::string_view sql) {
    const std::string text(sql);
    const int result = sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throwSQLError(m_db.get(), result);
}

std::int64_t SQLConnection::lastInsertRowID() const {
    return sqlite3_last_insert_rowid(m_db.get());
}

std::int64_t SQLConnection::changes() const { return sqlite3_changes64(m_db.get()); }

bool SQLConnection::isInTransaction() const { return sqlite3_get_autocommit(m_db.get()) == 0; }

} // namespace vorn::platform
