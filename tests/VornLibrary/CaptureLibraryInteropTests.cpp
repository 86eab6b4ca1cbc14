#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Platform/SQL/SQLTestSupport.hpp"
#include "VornLibrary/FullTextQuery.hpp"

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

// The shell, with the tokenizer loaded as an extension, runs the compiler's expressions against
// the store's index and finds the rows the store's own search finds, in the same order.
TEST_F(CaptureLibraryInteropTest, SQLitesShellRunsTheCompiledExpressionsLikeTheStore) {
    auto& opened = open();
    const std::vector<std::string> texts = {
        "Quarterly invoice for March", "Internal memo: the quarterly report",
        "会議は東京本社で行います",    "Send the e-mail to finance",
        "Café receipts 2024",          "card 4111 1111 1111 1111 charged"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto import = screenshot();
        import.ocrText = texts[i];
        import.createdAt = Date(std::chrono::seconds(1'772'700'000 + std::int64_t(i)));
        wait(opened.add(import));
    }
    struct Case {
        std::string text;
        bool redacted;
        std::size_t expectedCount;
    };
    const Case cases[] = {
        {"quarterly", false, 2},     {"quart -memo", false, 1}, {"\"quarterly report\"", false, 1},
        {"東京", false, 1},          {"e-mail", false, 1},      {"cafe", false, 1},
        {"RECEIPT", false, 1},       {"4111", false, 1},        {"4111", true, 0},
        {"memo: ^report", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto match = FullTextQuery::matchExpression(c.text);
        ASSERT_TRUE(match);
        const std::string table = c.redacted ? "item_fts_redacted" : "item_fts";
        const auto shell = platform::testing::runShell(
            libraryFolder() / CaptureLibrary::databaseFileName,
            {std::string(".load ") + KIVVO_TOKENIZER_EXTENSION,
             "SELECT item.id FROM " + table + " JOIN item ON item.seq = " + table +
                 ".rowid WHERE " + table + " MATCH '" + *match + "' ORDER BY bm25(" + table +
                 ", 1.0, 4.0, 2.0, 6.0, 4.0), item.created_at DESC, item.seq DESC"});
        if (!shell) GTEST_SKIP() << "SQLite's shell is not installed";
        std::string expected;
        const auto page = wait(opened.search({.text = c.text, .searchesRedactedText = c.redacted}));
        for (const auto& hit : page.hits) expected += hit.item.id + "\n";
        EXPECT_EQ(*shell, expected);
        EXPECT_EQ(page.hits.size(), c.expectedCount);
    }
}

} // namespace
} // namespace vorn
