#pragma once

#include <string_view>

struct sqlite3;

namespace vorn {

namespace platform {
class SQLConnection;
}

// The Library's FTS5 tokenizer, used by the full-text tables of the Library and of the
// clipboard history. Text is tokenized by SQLite's unicode61 (case folded, diacritics removed;
// letters, numbers, private use, marks and other symbols are token characters), then:
// - runs of space-less scripts and symbols are cut into one token per character
//   (ScriptSegmentation), so any run inside longer text is found as a phrase;
// - a document token is indexed as written and, at the same position, as its English stem; a
//   plain query term looks for the stem (`running` finds `runs`), a prefix query for the text as
//   written, so a prefix is never damaged by stemming.
// Every token carries the byte range of the unicode61 token it came from, so highlights mark
// that whole token. One tokenizer object per table and connection, which runs one statement at
// a time: no locks.
class LibraryTokenizer {
public:
    // The name that full-text tables give in their `tokenize` option; any arguments after it
    // are accepted and ignored.
    static constexpr std::string_view name = "vornhold_library";

    // Throws platform::SQLError, with SQLite's code and message, when SQLite has no FTS5.
    static void checkFTS5(platform::SQLConnection& db);

    // Checks for FTS5, then registers the tokenizer on the connection. Needed on every new
    // connection that opens or queries the full-text tables. Throws platform::SQLError; a
    // connection without FTS5 gets nothing registered.
    static void registerOn(platform::SQLConnection& db);
    // The same on a bare C handle, for SQLite extensions.
    static void registerOn(sqlite3* db);
};

} // namespace vorn
