#include "VornLibrary/LibraryTokenizer.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLConnection.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "Platform/SQL/SQLPool.hpp"
#include "Platform/SQL/SQLTestSupport.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "VornLibrary/LibrarySchema.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using platform::SQLConnection;

// What FTS5 indexed for one text: (position, token) pairs; colocated tokens share a position.
using Tokens = std::vector<std::pair<std::int64_t, std::string>>;

constexpr const char* schema =
    "CREATE VIRTUAL TABLE doc USING fts5(body, tokenize = 'vornhold_library ignored 1');"
    "CREATE VIRTUAL TABLE doc_terms USING fts5vocab(doc, instance)";

void registerTokenizer(SQLConnection& db) { LibraryTokenizer::registerOn(db); }

class LibraryTokenizerTest : public ::testing::Test {
protected:
    LibraryTokenizerTest()
        : db(folder.path() / "search.sqlite",
             {.label = "test", .create = true, .prepare = registerTokenizer}) {
        db.executeScript(schema);
    }

    std::int64_t add(const std::string& text) {
        db.execute("INSERT INTO doc (body) VALUES (?)", text);
        return db.lastInsertRowID();
    }

    Tokens tokens(const std::string& text) {
        const auto row = add(text);
        Tokens found;
        auto cursor =
            db.query("SELECT offset, term FROM doc_terms WHERE doc = ? ORDER BY offset, term", row);
        while (cursor.next()) found.emplace_back(cursor.row().integer(0), cursor.row().text(1));
        return found;
    }

    std::set<std::int64_t> match(const std::string& query) {
        std::set<std::int64_t> rows;
        auto cursor = db.query("SELECT rowid FROM doc WHERE doc MATCH ?", query);
        while (cursor.next()) rows.insert(cursor.row().integer(0));
        return rows;
    }

    platform::TemporaryFolder folder;
    SQLConnection db;
};

TEST_F(LibraryTokenizerTest, IndexesEachTokenAsWrittenAndItsDifferingStemAtOnePosition) {
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"Café", {{0, "cafe"}}}, // folded, diacritics gone; its stem is the same
        {"Running 東京", {{0, "run"}, {0, "running"}, {1, "東"}, {2, "京"}}},
        {"日本語", {{0, "日"}, {1, "本"}, {2, "語"}}},
        {"\u2764\uFE0F", {{0, "\u2764"}}},
        {"\u2764", {{0, "\u2764"}}},
        {"\uFE0F", {}},
        // The skin tone is no token character: it separates, and 👍 stands alone.
        {"good👍🏽", {{0, "good"}, {1, "👍"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(c.text), c.tokens);
    }
}

TEST_F(LibraryTokenizerTest, MatchesPlainTermsByStemAndPrefixesAsWritten) {
    const auto running = add("Running 東京");
    const auto cafe = add("Café au lait");
    const auto heart = add("I \u2764\uFE0F it");
    const auto japanese = add("see 日本語 text");
    const auto toned = add("good👍🏽 job");
    const auto plain = add("thumbs 👍");
    struct Case {
        std::string query;
        std::set<std::int64_t> rows;
    };
    const Case cases[] = {
        {"runs", {running}},     {"running", {running}},
        {"runn*", {running}},    {"runs*", {}}, // a prefix is never stemmed
        {"Café", {cafe}},        {"cafe", {cafe}},
        {"\"\u2764\"", {heart}}, {"\"\u2764\uFE0F\"", {heart}},
        {"本語", {japanese}},    {"\"語本\"", {}},
        {"京", {running}},       {"\"👍🏽\"", {toned, plain}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(match(c.query), c.rows);
    }
}

TEST_F(LibraryTokenizerTest, HighlightsTheWholeTokenThatASegmentCameFrom) {
    add("see 日本語 text");
    EXPECT_EQ(db.fetchOne<std::string>(
                  "SELECT highlight(doc, 0, '[', ']') FROM doc WHERE doc MATCH ?", "本"),
              "see [日本語] text");
}

TEST_F(LibraryTokenizerTest, IsNeededOnEveryConnectionThatOpensTheTables) {
    add("kept");
    SQLConnection bare(folder.path() / "search.sqlite", {.label = "bare"});
    try {
        bare.fetchOne<std::int64_t>("SELECT count(*) FROM doc WHERE doc MATCH 'kept'");
        ADD_FAILURE() << "queried without the tokenizer";
    } catch (const platform::SQLError& error) {
        EXPECT_EQ(error.message(), "no such tokenizer: vornhold_library");
    }
    LibraryTokenizer::registerOn(bare);
    EXPECT_EQ(bare.fetchOne<std::int64_t>("SELECT count(*) FROM doc WHERE doc MATCH 'kept'"), 1);
}

TEST(LibraryTokenizerInteropTest, SQLitesShellLoadsTheTokenizerAndReadsTheLibraryWhileItIsWritten) {
    platform::TemporaryFolder folder;
    platform::WorkPool work(2);
    const auto file = folder.path() / "library.sqlite";
    platform::SQLPool pool(file, {.label = "VornLibrary", .prepareConnection = registerTokenizer},
                           work.executor());
    platform::blockingWait(work.executor(), LibrarySchema::migrator().migrate(pool));
    const auto addItem = [](SQLConnection& db, int seq, const std::string& text) {
        db.execute("INSERT INTO item (seq, id, kind, file_path, created_at, updated_at, "
                   "ocr_text, created_by) VALUES (?, ?, 'screenshot', 'a.png', 1, 1, ?, 1)",
                   seq, "ID-" + std::to_string(seq), text);
    };
    std::optional<std::string> seen;
    platform::blockingWait(work.executor(), pool.write([&](SQLConnection& db) {
        addItem(db, 1, "Running 東京");
        addItem(db, 2, "walk");
        addItem(db, 3, "see 日本語 text");
    }));
    platform::blockingWait(work.executor(), pool.write([&](SQLConnection& db) {
        addItem(db, 4, "runs again, not yet committed");
        seen = platform::testing::runShell(
            file, {std::string(".load ") + KIVVO_TOKENIZER_EXTENSION, "PRAGMA journal_mode",
                   "PRAGMA foreign_key_check",
                   "SELECT rowid FROM item_fts WHERE item_fts MATCH 'runs OR 本語' "
                   "ORDER BY rowid"});
    }));
    if (!seen) GTEST_SKIP() << "SQLite's shell is not installed";
    EXPECT_EQ(*seen, "wal\n1\n3\n");
}

} // namespace
} // namespace vorn
