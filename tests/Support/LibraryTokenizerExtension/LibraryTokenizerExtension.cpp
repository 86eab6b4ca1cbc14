// The Library's tokenizer as an SQLite extension, so that SQLite's own shell can `.load` it and
// read the full-text tables the way the app does. For tests only. It calls the SQLite library
// the shell itself is linked with, rather than through the extension routines table.
#include "Platform/SQL/SQLError.hpp"
#include "VornLibrary/LibraryTokenizer.hpp"

#include <sqlite3.h>

extern "C" int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                      const sqlite3_api_routines* /*routines*/) {
    try {
        vorn::LibraryTokenizer::registerOn(db);
        return SQLITE_OK;
    } catch (const vorn::platform::SQLError& error) {
        if (errorMessage) *errorMessage = sqlite3_mprintf("%s", error.what());
        return error.extendedCode();
    }
}
