#include "Platform/SQL/FTS5.hpp"

#include "Platform/SQL/SQLError.hpp"

#include <sqlite3.h>

namespace vorn::platform {

namespace {

constexpr char probe[] = "SELECT fts5(?)";

[[noreturn]] void fail(sqlite3* db, int result) {
    const int extended = sqlite3_extended_errcode(db);
    throw SQLError((extended & 0xff) == (result & 0xff) ? extended : result, sqlite3_errmsg(db));
}

} // namespace

void checkFTS5(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(db, probe, -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (result != SQLITE_OK) fail(db, result);
}

fts5_api* fts5API(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, probe, -1, &statement, nullptr);
    if (result != SQLITE_OK) fail(db, result);
    // FTS5 hands its interface out through a pointer binding of the type "fts5_api_ptr".
    fts5_api* api = nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) fail(db, result);
    if (api == nullptr) throw SQLError(SQLITE_ERROR, "FTS5 gave no interface");
    return api;
}

} // namespace vorn::platform
