#include "Platform/SQL/SQLStatement.hpp"

#include "Platform/SQL/SQLError.hpp"

#include <sqlite3.h>

#include <string>

namespace vorn::platform {

namespace {

std::string_view storageClassName(int type) {
    switch (type) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "NULL";
    }
}

} // namespace

int SQLRow::columnCount() const { return sqlite3_column_count(m_statement); }

std::string SQLRow::columnName(int column) const {
    const char* name = sqlite3_column_name(m_statement, column);
    return name ? name : "";
}

bool SQLRow::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SQLRow::integer(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER) mismatch(column, "an integer");
    return sqlite3_column_int64(m_statement, column);
}

double SQLRow::real(int column) const {
    // An integer widens to a real without loss of meaning; text never silently becomes a number.
    const int type = sqlite3_column_type(m_statement, column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) mismatch(column, "a real");
    return sqlite3_column_double(m_statement, column);
}

std::string SQLRow::text(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT) mismatch(column, "text");
    const auto* bytes = sqlite3_column_text(m_statement, column);
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

SQLBlob SQLRow::blob(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_BLOB) mismatch(column, "a blob");
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
    return SQLBlob(bytes, bytes + sqlite3_column_bytes(m_statement, column));
}

bool SQLRow::boolean(int column) const {
    const std::int64_t value = integer(column);
    if (value != 0 && value != 1) mismatch(column, "0 or 1");
    return value == 1;
}

std::int64_t SQLRow::integerInRange(int column, std::int64_t lowest, std::int64_t highest) const {
    const std::int64_t value = integer(column);
    if (value < lowest || value > highest) mismatch(column, "an integer in range");
    return value;
}

void SQLRow::mismatch(int column, std::string_view wanted) const {
    std::string found;
    if (column < 0 || column >= columnCount()) {
        throw SQLError(SQLITE_RANGE, "Column " + std::to_string(column) +
                                         " is out of range: the row has " +
                                         std::to_string(columnCount()) + " columns");
    }
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_INTEGER)
        found = std::to_string(sqlite3_column_int64(m_statement, column));
    else
        found = std::string(storageClassName(type));
    throw SQLError(SQLITE_MISMATCH, "Column " + std::to_string(column) + " \"" +
                                        columnName(column) + "\" holds " + found + ", not " +
                                        std::string(wanted));
}

SQLStatement::~SQLStatement() { sqlite3_finalize(m_statement); }

bool SQLStatement::step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(result);
}

void SQLStatement::reset() {
    // reset repeats the last step's error, which step has already reported.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::string_view SQLStatement::sql() const { return sqlite3_sql(m_statement); }

void SQLStatement::bindNull(int index) {
    if (const int result = sqlite3_bind_null(m_statement, index); result != SQLITE_OK) fail(result);
}

void SQLStatement::bindInteger(int index, std::int64_t value) {
    if (const int result = sqlite3_bind_int64(m_statement, index, value); result != SQLITE_OK)
        fail(result);
}

void SQLStatement::bindReal(int index, double value) {
    if (const int result = sqlite3_bind_double(m_statement, index, value); result != SQLITE_OK)
        fail(result);
}

namespace {

sqlite3_destructor_type destructorFor(bool borrowed) {
    return borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT;
}

} // namespace

void SQLStatement::bindText(int index, std::string_view value, Lifetime lifetime) {
    // A null pointer would bind NULL; an empty text is still text.
    const char* bytes = value.data() == nullptr ? "" : value.data();
    const int result =
        sqlite3_bind_text64(m_statement, index, bytes, value.size(),
                            destructorFor(lifetime == Lifetime::borrowed), SQLITE_UTF8);
    if (result != SQLITE_OK) fail(result);
}

void SQLStatement::bindBlob(int index, std::span<const std::uint8_t> value, Lifetime lifetime) {
    // A null pointer would bind NULL; an empty blob is still a blob.
    static const std::uint8_t empty = 0;
    const int result =
        sqlite3_bind_blob64(m_statement, index, value.empty() ? &empty : value.data(), value.size(),
                            destructorFor(lifetime == Lifetime::borrowed));
    if (result != SQLITE_OK) fail(result);
}

void SQLStatement::checkArgumentCount(int given) const {
    const int wanted = sqlite3_bind_parameter_count(m_statement);
    if (given != wanted)
        throw SQLError(SQLITE_RANGE, "The statement takes " + std::to_string(wanted) +
                                         " arguments, got " + std::to_string(given) + ": " +
                                         std::string(sql()));
}

void SQLStatement::fail(int resultCode) const {
    sqlite3* db = sqlite3_db_handle(m_statement);
    const int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    // The connection's code belongs to the last call that failed; a bind misuse reports only here.
    const int code = (extended & 0xff) == (resultCode & 0xff) ? extended : resultCode;
    throw SQLError(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode));
}

} // namespace vorn::platform
