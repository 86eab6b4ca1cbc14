#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Platform/SQL/SQLTestSupport.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

class CaptureLibraryInteropTest : public LibraryStoreFixture {};

TEST_F(CaptureLibraryInteropTest, SQLitesShellReadsWhatTheStoreCommittedWhileItWrites) {
    auto& opened = open();
    const std::string collection = "33333333-3333-4333-8333-333333333333";
    sql("INSERT INTO collection (id, name, created_at, updated_at, revision, created_by) VALUES "
        "('" +
        collection + "', 'C', 0, 0, 1, 1)");
    auto first = screenshot(test::lower(SecureRandom::uuid()));
    first.ocrText = "Quarterly figures";
    first.collectionIDs = {collection};
    first.tags = {"Work"};
    first.actor = LibraryActor::makeAgent("agent-3", "Filer");
    const auto item = wait(opened.add(first));
    auto second = screenshot();
    second.ocrText = "lunch menu";
    second.derivedFrom = item.id;
    wait(opened.add(second));

    std::optional<std::string> seen;
    const auto file = libraryFolder() / CaptureLibrary::databaseFileName;
    auto body = [&](platform::SQLConnection& db) {
        // Written but not committed while the shell reads: it must not see this.
        db.execute("UPDATE item SET ocr_text = 'quarterly again' WHERE id <> ?", item.id);
        seen = platform::testing::runShell(
            file,
            {std::string(".load ") + KIVVO_TOKENIZER_EXTENSION, "PRAGMA journal_mode",
             "PRAGMA foreign_key_check",
             "SELECT id = upper(id), typeof(created_at), typeof(updated_at) FROM item ORDER BY "
             "seq",
             "SELECT id = upper(id), collection_id = upper(collection_id), typeof(added_at) FROM "
             "collection_entry",
             "SELECT id FROM item WHERE seq IN (SELECT rowid FROM item_fts WHERE item_fts MATCH "
             "'quarterly')"});
    };
    wait(opened.write(std::move(body)));
    if (!seen) GTEST_SKIP() << "SQLite's shell is not installed";
    EXPECT_EQ(*seen, "wal\n1|real|real\n1|real|real\n1|1|real\n" + item.id + "\n");
}

} // namespace
} // namespace vorn
