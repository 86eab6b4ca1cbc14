#include "VornLibrary/LibrarySchema.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornLibrary/LibraryTextRedactor.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

namespace {

using platform::SQLConnection;

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string joined(const std::vector<std::string>& columns, const std::string& prefix) {
    std::string text;
    for (const auto& column : columns) {
        if (!text.empty()) text += ", ";
        text += prefix + column;
    }
    return text;
}

// An external-content full-text table over `content`, whose column names it shares so that
// FTS5 can read the values back for snippets and rebuilds.
std::string fullTextTable(const std::string& table, const std::string& content,
                          const std::vector<std::string>& columns) {
    return "CREATE VIRTUAL TABLE " + table + " USING fts5(" + joined(columns, "") +
           ", content = '" + content +
           "', content_rowid = 'seq', tokenize = 'vornhold_library', "
           "prefix = '2 3');";
}

// The statements that put a content row's new values into a full-text table, and that take
// its old values out (the delete command of an external-content table needs them).
std::string addRow(const std::string& table, const std::vector<std::string>& columns) {
    return "INSERT INTO " + table + " (rowid, " + joined(columns, "") + ") VALUES (new.seq, " +
           joined(columns, "new.") + ");";
}

std::string removeRow(const std::string& table, const std::vector<std::string>& columns) {
    return "INSERT INTO " + table + " (" + table + ", rowid, " + joined(columns, "") +
           ") VALUES ('delete', old.seq, " + joined(columns, "old.") + ");";
}

// A full-text table over `item` with the three triggers that keep it in step. The update
// trigger names its columns, so an update that sets none of them leaves the index alone.
std::string itemFullTextIndex(const std::string& table, const std::vector<std::string>& columns) {
    return fullTextTable(table, "item", columns) + "CREATE TRIGGER " + table +
           "_insert AFTER INSERT ON item BEGIN " + addRow(table, columns) + " END;" +
           "CREATE TRIGGER " + table + "_delete AFTER DELETE ON item BEGIN " +
           removeRow(table, columns) + " END;" + "CREATE TRIGGER " + table +
           "_update AFTER UPDATE OF " + joined(columns, "") + " ON item BEGIN " +
           removeRow(table, columns) + " " + addRow(table, columns) + " END;";
}

std::string dropItemFullTextIndex(const std::string& table) {
    return "DROP TRIGGER " + table + "_insert; DROP TRIGGER " + table + "_delete; DROP TRIGGER " +
           table + "_update; DROP TABLE " + table + ";";
}

void rebuild(SQLConnection& db, const std::string& table) {
    db.executeScript("INSERT INTO " + table + " (" + table + ") VALUES ('rebuild')");
}

const std::vector<std::string> itemColumnsV1 = {"ocr_text", "window_title", "app_name", "tags"};
const std::vector<std::string> redactedColumnsV2 = {"redacted_ocr_text", "redacted_window_title",
                                                    "app_name", "tags"};
const std::vector<std::string> itemColumns = {"ocr_text", "window_title", "app_name", "tags",
                                              "note"};
const std::vector<std::string> redactedColumns = {"redacted_ocr_text", "redacted_window_title",
                                                  "app_name", "tags", "note"};
const std::vector<std::string> highlightColumns = {"text", "note", "title"};
const std::vector<std::string> highlightRedactedColumns = {"redacted_text", "note", "title"};

void itemsV1(SQLConnection& db) {
    db.executeScript(R"(
        CREATE TABLE item (
            seq INTEGER PRIMARY KEY AUTOINCREMENT,
            id TEXT NOT NULL UNIQUE,
            kind TEXT NOT NULL,
            file_path TEXT NOT NULL,
            thumbnail_path TEXT,
            created_at REAL NOT NULL,
            pixel_width INTEGER,
            pixel_height INTEGER,
            duration REAL,
            bundle_id TEXT,
            app_name TEXT,
            window_title TEXT,
            metadata_json TEXT,
            tags TEXT NOT NULL DEFAULT '',
            favorite INTEGER NOT NULL DEFAULT 0,
            ocr_text TEXT,
            ocr_state TEXT NOT NULL DEFAULT 'pending',
            byte_size INTEGER NOT NULL DEFAULT 0,
            original_path TEXT,
            updated_at REAL NOT NULL
        );
        CREATE INDEX item_created_at ON item (created_at);
        CREATE INDEX item_kind_created_at ON item (kind, created_at);
        CREATE INDEX item_bundle_id ON item (bundle_id COLLATE NOCASE);
        CREATE INDEX item_favorite ON item (favorite) WHERE favorite = 1;
        CREATE INDEX item_ocr_state ON item (ocr_state) WHERE ocr_state = 'pending';
        CREATE TABLE item_tag (
            item_seq INTEGER NOT NULL REFERENCES item (seq) ON DELETE CASCADE,
            tag TEXT NOT NULL COLLATE NOCASE,
            PRIMARY KEY (item_seq, tag)
        );
        CREATE INDEX item_tag_tag ON item_tag (tag);
        CREATE TABLE item_ocr (
            item_seq INTEGER PRIMARY KEY REFERENCES item (seq) ON DELETE CASCADE,
            lines_json BLOB NOT NULL
        );
        CREATE TABLE collection (
            id TEXT PRIMARY KEY,
            name TEXT NOT NULL,
            created_at REAL NOT NULL
        );
        CREATE TABLE item_collection (
            item_seq INTEGER NOT NULL REFERENCES item (seq) ON DELETE CASCADE,
            collection_id TEXT NOT NULL REFERENCES collection (id) ON DELETE CASCADE,
            PRIMARY KEY (item_seq, collection_id)
        );
        CREATE INDEX item_collection_collection ON item_collection (collection_id);
    )");
}

void fullTextV1(SQLConnection& db) {
    db.executeScript(itemFullTextIndex("item_fts", itemColumnsV1));
}

void redactedFullTextV2(SQLConnection& db) {
    db.executeScript("ALTER TABLE item ADD COLUMN redacted_ocr_text TEXT;"
                     "ALTER TABLE item ADD COLUMN redacted_window_title TEXT;");
    struct Row {
        std::int64_t seq;
        std::optional<std::string> ocrText;
        std::optional<std::string> windowTitle;
    };
    std::vector<Row> rows;
    {
        auto cursor = db.query("SELECT seq, ocr_text, window_title FROM item "
                               "WHERE ocr_text IS NOT NULL OR window_title IS NOT NULL");
        while (cursor.next())
            rows.push_back({cursor.row().integer(0),
                            cursor.row().get<std::optional<std::string>>(1),
                            cursor.row().get<std::optional<std::string>>(2)});
    }
    for (const Row& row : rows)
        db.execute("UPDATE item SET redacted_ocr_text = ?, redacted_window_title = ? "
                   "WHERE seq = ?",
                   LibraryTextRedactor::mask(row.ocrText),
                   LibraryTextRedactor::mask(row.windowTitle), row.seq);
    db.executeScript(itemFullTextIndex("item_fts_redacted", redactedColumnsV2));
    rebuild(db, "item_fts_redacted");
}

// The tokenizer changed: every row is tokenised again by the current one.
void retokenize(SQLConnection& db) {
    rebuild(db, "item_fts");
    rebuild(db, "item_fts_redacted");
}

void artifactsV5(SQLConnection& db) {
    db.executeScript(R"(
        CREATE TABLE actor (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            kind TEXT NOT NULL,
            key TEXT NOT NULL,
            display_name TEXT,
            created_at REAL NOT NULL,
            UNIQUE (kind, key)
        );
    )");
    db.execute("INSERT INTO actor (id, kind, key, display_name, created_at) "
               "VALUES (1, 'user', 'user', NULL, ?)",
               secondsSince1970());
    db.executeScript(R"(
        ALTER TABLE item ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
        ALTER TABLE item ADD COLUMN origin TEXT NOT NULL DEFAULT 'human_capture';
        ALTER TABLE item ADD COLUMN created_by INTEGER REFERENCES actor (id);
        ALTER TABLE item ADD COLUMN changed_by INTEGER REFERENCES actor (id);
        ALTER TABLE item ADD COLUMN derived_from INTEGER REFERENCES item (seq) ON DELETE SET NULL;
        UPDATE item SET
            origin = CASE kind WHEN 'document' THEN 'derived' ELSE 'human_capture' END,
            created_by = 1,
            changed_by = 1;
        CREATE INDEX item_origin ON item (origin);
        CREATE INDEX item_created_by ON item (created_by);
        CREATE INDEX item_derived_from ON item (derived_from) WHERE derived_from IS NOT NULL;
        ALTER TABLE collection ADD COLUMN note TEXT;
        ALTER TABLE collection ADD COLUMN updated_at REAL NOT NULL DEFAULT 0;
        ALTER TABLE collection ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
        ALTER TABLE collection ADD COLUMN created_by INTEGER REFERENCES actor (id);
        UPDATE collection SET updated_at = created_at, created_by = 1;
        CREATE TABLE collection_entry (
            id TEXT PRIMARY KEY,
            collection_id TEXT NOT NULL REFERENCES collection (id) ON DELETE CASCADE,
            item_seq INTEGER NOT NULL REFERENCES item (seq) ON DELETE CASCADE,
            position INTEGER NOT NULL,
            label TEXT,
            added_at REAL NOT NULL,
            added_by INTEGER NOT NULL REFERENCES actor (id),
            UNIQUE (collection_id, item_seq)
        );
        CREATE INDEX collection_entry_order ON collection_entry (collection_id, position);
        CREATE INDEX collection_entry_item ON collection_entry (item_seq);
    )");

    // The old unordered memberships become ordered entries, oldest item first; a membership
    // whose item or collection is gone drops out with the joins.
    struct Membership {
        std::string collectionID;
        std::int64_t itemSeq;
        double createdAt;
    };
    std::vector<Membership> memberships;
    {
        auto cursor = db.query(
            "SELECT ic.collection_id, ic.item_seq, i.created_at FROM item_collection ic "
            "JOIN item i ON i.seq = ic.item_seq JOIN collection c ON c.id = ic.collection_id "
            "ORDER BY ic.collection_id, i.created_at, i.seq");
        while (cursor.next())
            memberships.push_back(
                {cursor.row().text(0), cursor.row().integer(1), cursor.row().real(2)});
    }
    std::map<std::string, std::int64_t> nextPosition;
    for (const auto& membership : memberships)
        db.execute("INSERT INTO collection_entry "
                   "(id, collection_id, item_seq, position, label, added_at, added_by) "
                   "VALUES (?, ?, ?, ?, NULL, ?, 1)",
                   SecureRandom::uuid(), membership.collectionID, membership.itemSeq,
                   nextPosition[membership.collectionID]++, membership.createdAt);
    db.executeScript("DROP INDEX item_collection_collection; DROP TABLE item_collection;");
}

void notesV6(SQLConnection& db) {
    db.executeScript("ALTER TABLE item ADD COLUMN note TEXT");
    db.executeScript(dropItemFullTextIndex("item_fts") +
                     itemFullTextIndex("item_fts", itemColumns));
    rebuild(db, "item_fts");
    db.executeScript(dropItemFullTextIndex("item_fts_redacted") +
                     itemFullTextIndex("item_fts_redacted", redactedColumns));
    rebuild(db, "item_fts_redacted");
}

void articlesV7(SQLConnection& db) {
    db.executeScript(R"(
        CREATE TABLE article (
            item_seq INTEGER PRIMARY KEY REFERENCES item (seq) ON DELETE CASCADE,
            source_app TEXT,
            bundle_id TEXT,
            url TEXT,
            title TEXT,
            byline TEXT,
            published TEXT,
            source_key TEXT NOT NULL,
            blocks_json BLOB NOT NULL,
            markdown TEXT NOT NULL,
            plain_text TEXT NOT NULL,
            word_count INTEGER NOT NULL,
            left_out_count INTEGER NOT NULL,
            unsure_count INTEGER NOT NULL,
            screens INTEGER NOT NULL,
            reading_end TEXT NOT NULL,
            rules_version INTEGER NOT NULL,
            revision INTEGER NOT NULL DEFAULT 1,
            saved_at REAL NOT NULL
        );
    )");
}

void combinedLayoutsV8(SQLConnection& db) {
    db.executeScript(R"(
        CREATE TABLE combined_layouts (
            item_seq INTEGER PRIMARY KEY REFERENCES item (seq) ON DELETE CASCADE,
            sources_json TEXT NOT NULL,
            layout_json TEXT NOT NULL,
            created_at REAL NOT NULL
        );
    )");
}

void sharesV9(SQLConnection& db) {
    // item_id has no foreign key on purpose: a share record outlives its item.
    db.executeScript(R"(
        CREATE TABLE shares (
            id TEXT PRIMARY KEY NOT NULL,
            item_id TEXT,
            destination_id TEXT NOT NULL,
            destination_name TEXT NOT NULL,
            url TEXT NOT NULL,
            file_url TEXT NOT NULL,
            keys_json TEXT NOT NULL,
            bytes INTEGER NOT NULL,
            kind TEXT NOT NULL,
            expires_at REAL,
            encrypted INTEGER NOT NULL DEFAULT 0,
            requested_by TEXT,
            created_at REAL NOT NULL,
            revoked_at REAL
        );
        CREATE INDEX shares_item ON shares (item_id);
    )");
}

void highlightsV10(SQLConnection& db) {
    db.executeScript(R"(
        CREATE TABLE highlight (
            seq INTEGER PRIMARY KEY,
            id TEXT NOT NULL UNIQUE,
            created_at REAL NOT NULL,
            text TEXT NOT NULL,
            redacted_text TEXT NOT NULL,
            note TEXT,
            source_key TEXT NOT NULL,
            url TEXT,
            title TEXT NOT NULL,
            site TEXT,
            app TEXT,
            bundle_id TEXT,
            page TEXT,
            prefix TEXT,
            suffix TEXT,
            article_item_seq INTEGER REFERENCES item (seq) ON DELETE SET NULL,
            block_id INTEGER,
            start INTEGER,
            "end" INTEGER,
            via TEXT NOT NULL,
            origin TEXT NOT NULL,
            written_path TEXT,
            written_offset INTEGER,
            written_length INTEGER,
            written_mtime REAL
        );
        CREATE INDEX highlight_source ON highlight (source_key, created_at);
        CREATE INDEX highlight_created ON highlight (created_at);
        CREATE INDEX highlight_article ON highlight (article_item_seq)
            WHERE article_item_seq IS NOT NULL;
        CREATE TABLE highlight_note (
            source_key TEXT PRIMARY KEY NOT NULL,
            path TEXT NOT NULL,
            bookmark BLOB,
            created_at REAL NOT NULL
        );
    )");
    const auto& plain = highlightColumns;
    const auto& masked = highlightRedactedColumns;
    db.executeScript(
        fullTextTable("highlight_fts", "highlight", plain) +
        fullTextTable("highlight_fts_redacted", "highlight", masked) +
        "CREATE TRIGGER highlight_fts_insert AFTER INSERT ON highlight BEGIN " +
        addRow("highlight_fts", plain) + " " + addRow("highlight_fts_redacted", masked) + " END;" +
        "CREATE TRIGGER highlight_fts_delete AFTER DELETE ON highlight BEGIN " +
        removeRow("highlight_fts", plain) + " " + removeRow("highlight_fts_redacted", masked) +
        " END;" +
        "CREATE TRIGGER highlight_fts_update AFTER UPDATE OF text, redacted_text, note, title "
        "ON highlight BEGIN " +
        removeRow("highlight_fts", plain) + " " + addRow("highlight_fts", plain) + " " +
        removeRow("highlight_fts_redacted", masked) + " " +
        addRow("highlight_fts_redacted", masked) + " END;");
}

void webSourceV11(SQLConnection& db) {
    db.executeScript(R"(
        CREATE TABLE web_source (
            item_seq INTEGER PRIMARY KEY REFERENCES item (seq) ON DELETE CASCADE,
            url TEXT NOT NULL,
            final_url TEXT,
            host TEXT,
            title TEXT,
            device TEXT,
            color_scheme TEXT,
            captured_at REAL NOT NULL
        );
        CREATE INDEX web_source_host ON web_source (host);
    )");
}

} // namespace

platform::SQLMigrator LibrarySchema::migrator() {
    platform::SQLMigrator migrator;
    migrator.registerMigration("v1_items", itemsV1);
    migrator.registerMigration("v1_fts", fullTextV1);
    migrator.registerMigration("v2_redacted_fts", redactedFullTextV2);
    migrator.registerMigration("v3_cjk_tokens", retokenize);
    migrator.registerMigration("v4_script_tokens", retokenize);
    migrator.registerMigration("v5_artifacts", artifactsV5);
    migrator.registerMigration("v6_notes", notesV6);
    migrator.registerMigration("v7_articles", articlesV7);
    migrator.registerMigration("v8_combined_layouts", combinedLayoutsV8);
    migrator.registerMigration("v9_shares", sharesV9);
    migrator.registerMigration("v10_highlights", highlightsV10);
    migrator.registerMigration("v11_web_source", webSourceV11);
    return migrator;
}

} // namespace vorn
