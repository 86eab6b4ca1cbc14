#include "VornLibrary/LibrarySchema.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "Platform/SQL/SQLPool.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "VornLibrary/LibraryTokenizer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using platform::SQLConnection;

class LibrarySchemaTest : public ::testing::Test {
protected:
    LibrarySchemaTest()
        : pool(folder.path() / "library.sqlite",
               {.label = "VornLibrary",
                .prepareConnection = [](SQLConnection& db) { LibraryTokenizer::registerOn(db); }},
               work.executor()) {}

    void migrate(std::optional<std::string> upTo = std::nullopt) {
        platform::blockingWait(work.executor(), LibrarySchema::migrator().migrate(pool, upTo));
    }

    template <class Body>
    auto write(Body body) {
        return platform::blockingWait(work.executor(), pool.write(std::move(body)));
    }

    std::vector<std::string> strings(const std::string& sql) {
        return write([&](SQLConnection& db) {
            std::vector<std::string> found;
            auto cursor = db.query(sql);
            while (cursor.next()) found.push_back(cursor.row().text(0));
            return found;
        });
    }

    // The tables a person would name: no SQLite bookkeeping, no FTS5 shadow tables.
    std::set<std::string> tables() {
        std::set<std::string> named;
        for (const auto& name : strings("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                        "AND name NOT LIKE 'sqlite_%' "
                                        "AND name != 'vorn_migrations'")) {
            const bool shadow = name.find("_fts") != std::string::npos &&
                                (name.ends_with("_data") || name.ends_with("_idx") ||
                                 name.ends_with("_docsize") || name.ends_with("_config"));
            if (!shadow) named.insert(name);
        }
        return named;
    }

    // Rows of the tables of a commit, as the layer reports them.
    std::set<std::string> tablesTouchedBy(const std::string& sql) {
        std::set<std::string> touched;
        auto token = pool.observeCommits([&](const std::vector<platform::SQLChange>& changes) {
            for (const auto& change : changes) touched.insert(change.table);
        });
        write([&](SQLConnection& db) { db.executeScript(sql); });
        return touched;
    }

    platform::TemporaryFolder folder;
    platform::WorkPool work{2};
    platform::SQLPool pool;
};

void addItem(SQLConnection& db, std::int64_t seq, const std::string& kind, double createdAt,
             std::optional<std::string> ocrText = std::nullopt) {
    db.execute("INSERT INTO item (seq, id, kind, file_path, created_at, updated_at, ocr_text) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               seq, "00000000-0000-4000-8000-00000000000" + std::to_string(seq), kind,
               "Items/" + std::to_string(seq) + ".png", createdAt, createdAt, ocrText);
}

TEST_F(LibrarySchemaTest, BuildsTheWholeSchemaInAnEmptyFile) {
    const auto before =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    migrate();
    EXPECT_EQ(tables(), (std::set<std::string>{
                            "item", "item_tag", "item_ocr", "actor", "collection",
                            "collection_entry", "article", "combined_layouts", "shares",
                            "highlight", "highlight_note", "web_source", "item_fts",
                            "item_fts_redacted", "highlight_fts", "highlight_fts_redacted"}));
    EXPECT_EQ(strings("SELECT name FROM pragma_table_info('item')"),
              (std::vector<std::string>{"seq",
                                        "id",
                                        "kind",
                                        "file_path",
                                        "thumbnail_path",
                                        "created_at",
                                        "pixel_width",
                                        "pixel_height",
                                        "duration",
                                        "bundle_id",
                                        "app_name",
                                        "window_title",
                                        "metadata_json",
                                        "tags",
                                        "favorite",
                                        "ocr_text",
                                        "ocr_state",
                                        "byte_size",
                                        "original_path",
                                        "updated_at",
                                        "redacted_ocr_text",
                                        "redacted_window_title",
                                        "revision",
                                        "origin",
                                        "created_by",
                                        "changed_by",
                                        "derived_from",
                                        "note"}));
    EXPECT_EQ(strings("SELECT kind || ' ' || key || ' ' || ifnull(display_name, 'NULL') || ' ' "
                      "|| id FROM actor"),
              (std::vector<std::string>{"user user NULL 1"}));
    const auto userCreated = write([](SQLConnection& db) {
        return *db.fetchOne<double>("SELECT created_at FROM actor WHERE id = 1");
    });
    EXPECT_GE(userCreated, before);
    EXPECT_EQ(strings("SELECT identifier FROM vorn_migrations"), LibrarySchema::migrator().names());
    EXPECT_EQ(LibrarySchema::migrator().names().size(), 12u);
}

TEST_F(LibrarySchemaTest, TurnsOldMembershipsIntoOrderedEntries) {
    migrate("v4_script_tokens");
    write([](SQLConnection& db) {
        addItem(db, 1, "screenshot", 10);
        addItem(db, 2, "screenshot", 5);
        addItem(db, 3, "document", 5);
        db.execute("INSERT INTO collection (id, name, created_at) VALUES ('A', 'Trips', 2)");
        db.execute("INSERT INTO item_collection VALUES (1, 'A'), (3, 'A'), (2, 'A')");
    });
    // A membership whose collection went while enforcement was off in an older build.
    platform::blockingWait(work.executor(), pool.writeWithoutTransaction([](SQLConnection& db) {
        db.executeScript("PRAGMA foreign_keys = OFF;"
                         "INSERT INTO item_collection VALUES (1, 'gone');"
                         "PRAGMA foreign_keys = ON;");
    }));
    // The orphan breaks a key until the conversion drops it with the old table.
    migrate();

    using Entry = std::tuple<std::int64_t, std::int64_t, double, std::int64_t, bool>;
    const auto entries = write([](SQLConnection& db) {
        std::vector<Entry> found;
        auto cursor = db.query("SELECT item_seq, position, added_at, added_by, label IS NULL "
                               "FROM collection_entry WHERE collection_id = 'A' "
                               "ORDER BY position");
        while (cursor.next())
            found.emplace_back(cursor.row().integer(0), cursor.row().integer(1),
                               cursor.row().real(2), cursor.row().integer(3),
                               cursor.row().get<bool>(4));
        return found;
    });
    EXPECT_EQ(entries, (std::vector<Entry>{
                           {2, 0, 5.0, 1, true}, {3, 1, 5.0, 1, true}, {1, 2, 10.0, 1, true}}));
    EXPECT_EQ(strings("SELECT collection_id FROM collection_entry WHERE collection_id != 'A'"),
              std::vector<std::string>{});
    EXPECT_EQ(tables().count("item_collection"), 0u);
    EXPECT_EQ(strings("SELECT origin || ' ' || created_by || ' ' || changed_by FROM item "
                      "ORDER BY seq"),
              (std::vector<std::string>{"human_capture 1 1", "human_capture 1 1", "derived 1 1"}));
    EXPECT_EQ(strings("SELECT updated_at || ' ' || created_by || ' ' || revision "
                      "FROM collection"),
              (std::vector<std::string>{"2.0 1 1"}));
    const auto ids = strings("SELECT id FROM collection_entry");
    for (const auto& id : ids) EXPECT_EQ(id.size(), 36u) << id;
}

TEST_F(LibrarySchemaTest, MasksTheTextOfOlderItemsWhenAddingTheRedactedIndex) {
    migrate("v1_fts");
    write([](SQLConnection& db) {
        addItem(db, 1, "screenshot", 1, "mail ada@example.com now");
        addItem(db, 2, "screenshot", 2, "nothing to hide");
        addItem(db, 3, "screenshot", 3);
    });
    migrate();
    EXPECT_EQ(strings("SELECT ifnull(redacted_ocr_text, 'NULL') || '|' || "
                      "ifnull(redacted_window_title, 'NULL') FROM item ORDER BY seq"),
              (std::vector<std::string>{"mail ••••••••••••••• now|NULL", "nothing to hide|NULL",
                                        "NULL|NULL"}));
    EXPECT_EQ(write([](SQLConnection& db) {
                  return *db.fetchOne<std::int64_t>(
                      "SELECT count(*) FROM item_fts_redacted WHERE item_fts_redacted MATCH "
                      "'hide'");
              }),
              1);
    EXPECT_EQ(write([](SQLConnection& db) {
                  return *db.fetchOne<std::int64_t>(
                      "SELECT count(*) FROM item_fts_redacted WHERE item_fts_redacted MATCH "
                      "'example'");
              }),
              0);
}

TEST_F(LibrarySchemaTest, ReindexesAnItemOnlyWhenAWatchedColumnChanges) {
    migrate();
    write([](SQLConnection& db) { addItem(db, 1, "screenshot", 1, "quiet text"); });
    EXPECT_EQ(tablesTouchedBy("UPDATE item SET favorite = 1, updated_at = 9 WHERE seq = 1"),
              (std::set<std::string>{"item"}));
    const auto touched = tablesTouchedBy("UPDATE item SET note = 'zebra' WHERE seq = 1");
    EXPECT_TRUE(touched.count("item_fts_docsize") > 0);
    EXPECT_TRUE(touched.count("item_fts_redacted_docsize") > 0);
    for (const std::string table : {"item_fts", "item_fts_redacted"})
        EXPECT_EQ(write([&](SQLConnection& db) {
                      return *db.fetchOne<std::int64_t>("SELECT count(*) FROM " + table +
                                                        " WHERE " + table + " MATCH 'zebra'");
                  }),
                  1)
            << table;
}

TEST_F(LibrarySchemaTest, KeepsSideRowsInStepWithTheirItems) {
    migrate();
    write([](SQLConnection& db) {
        addItem(db, 1, "screenshot", 1, "findable words");
        addItem(db, 2, "screenshot", 2);
        db.execute("UPDATE item SET derived_from = 1 WHERE seq = 2");
        db.execute("INSERT INTO item_tag VALUES (1, 'Trip')");
        db.execute("INSERT INTO shares (id, item_id, destination_id, destination_name, url, "
                   "file_url, keys_json, bytes, kind, created_at) VALUES ('S', ?, 'd', 'D', "
                   "'u', 'f', '[]', 1, 'image', 1)",
                   "00000000-0000-4000-8000-000000000001");
    });
    EXPECT_THROW(
        write([](SQLConnection& db) { db.execute("INSERT INTO item_tag VALUES (1, 'trip')"); }),
        platform::SQLError);
    write([](SQLConnection& db) { db.execute("DELETE FROM item WHERE seq = 1"); });
    EXPECT_EQ(strings("SELECT ifnull(derived_from, 'NULL') FROM item"),
              (std::vector<std::string>{"NULL"}));
    EXPECT_EQ(strings("SELECT tag FROM item_tag"), std::vector<std::string>{});
    EXPECT_EQ(strings("SELECT id FROM shares"), (std::vector<std::string>{"S"}));
    EXPECT_EQ(write([](SQLConnection& db) {
                  return *db.fetchOne<std::int64_t>(
                      "SELECT count(*) FROM item_fts WHERE item_fts MATCH 'findable'");
              }),
              0);
}

} // namespace
} // namespace vorn
