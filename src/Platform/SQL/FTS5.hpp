#pragma once

struct sqlite3;
struct fts5_api;

namespace vorn::platform {

// Both take the C handle so that an SQLite extension built from the same code can call them.

// Throws SQLError, with SQLite's result code and message, when the connection's SQLite has no
// FTS5: preparing "SELECT fts5(?)" is what fails then.
void checkFTS5(sqlite3* db);

// The connection's FTS5 interface, through which custom tokenizers are registered and built-in
// ones found. It lives as long as the connection. Throws SQLError.
fts5_api* fts5API(sqlite3* db);

} // namespace vorn::platform
