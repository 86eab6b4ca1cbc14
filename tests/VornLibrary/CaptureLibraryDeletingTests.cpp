#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

LibraryThumbnailer::Thumbnail fakeThumbnail(const platform::Image&) {
    return {{'t'}, ImageFormat::jpeg};
}

class CaptureLibraryDeletingTest : public LibraryStoreFixture {
protected:
    LibraryItem add(bool withThumbnail = false) {
        auto import = screenshot();
        if (withThumbnail)
            import.thumbnailSource =
                platform::Image(2, 2, platform::PixelFormat::argb32Premultiplied);
        return wait(library->add(import));
    }
    void addCollection(const std::string& id, const std::vector<std::string>& itemIDs) {
        sql("INSERT INTO collection (id, name, created_at, updated_at) VALUES ('" + id +
            "', 'C', 0, 0)");
        for (std::size_t i = 0; i < itemIDs.size(); ++i)
            sql("INSERT INTO collection_entry (id, collection_id, item_seq, position, added_at, "
                "added_by) SELECT '" +
                SecureRandom::uuid() + "', '" + id + "', seq, " + std::to_string(i) +
                ", 0, 1 FROM item WHERE id = '" + itemIDs[i] + "'");
    }
    std::vector<std::int64_t> positions(const std::string& collection) {
        return wait(library->read([collection](platform::SQLConnection& db) {
            std::vector<std::int64_t> found;
            auto cursor = db.query("SELECT position FROM collection_entry WHERE collection_id = "
                                   "? ORDER BY position",
                                   collection);
            while (cursor.next()) found.push_back(cursor.row().integer(0));
            return found;
        }));
    }
};

TEST_F(CaptureLibraryDeletingTest, RemovesRowsFilesAndThumbnailsThenAnnounces) {
    auto& opened = open(fakeThumbnail);
    const auto kept = add();
    const auto doomed = add(true);
    const auto plain = add();
    auto changes = opened.changes();
    EXPECT_EQ(wait(opened.deleteItems({doomed.id, doomed.id, plain.id, SecureRandom::uuid()})), 2);
    EXPECT_FALSE(fs::exists(doomed.fileURL));
    EXPECT_FALSE(fs::exists(*doomed.thumbnailURL));
    EXPECT_FALSE(fs::exists(plain.fileURL));
    EXPECT_TRUE(fs::exists(kept.fileURL));
    EXPECT_EQ(wait(opened.get(doomed.id)), std::nullopt);
    EXPECT_EQ(wait(changes.next()), LibraryChange::removed({doomed.id, plain.id}));
}

TEST_F(CaptureLibraryDeletingTest, DoesNothingForNoOrUnknownIDs) {
    auto& opened = open();
    const auto kept = add();
    auto changes = opened.changes();
    EXPECT_EQ(wait(opened.deleteItems({})), 0);
    EXPECT_EQ(wait(opened.deleteItems({SecureRandom::uuid()})), 0);
    EXPECT_TRUE(fs::exists(kept.fileURL));
    wait(opened.add(screenshot())); // the next notice is this one: the deletions sent none
    EXPECT_EQ(wait(changes.next())->kind, LibraryChange::Kind::added);
}

TEST_F(CaptureLibraryDeletingTest, ClosesGapsInEveryCollectionOnceAndAnnouncesThemAfterTheItems) {
    auto& opened = open();
    const auto a = add(), b = add(), c = add();
    const std::string first = "11111111-1111-4111-8111-111111111111";
    const std::string second = "22222222-2222-4222-8222-222222222222";
    addCollection(first, {a.id, b.id, c.id});
    addCollection(second, {b.id, c.id});
    auto changes = opened.changes();
    EXPECT_EQ(wait(opened.deleteItems({b.id, a.id})), 2);
    EXPECT_EQ(positions(first), std::vector<std::int64_t>{0});
    EXPECT_EQ(positions(second), std::vector<std::int64_t>{0});
    EXPECT_EQ(fetch<std::int64_t>("SELECT count(DISTINCT updated_at) FROM collection"), 1);
    EXPECT_EQ(fetch<std::int64_t>("SELECT sum(revision) FROM collection"), 4);
    EXPECT_EQ(wait(changes.next()), LibraryChange::removed({b.id, a.id}));
    EXPECT_EQ(wait(changes.next()), LibraryChange::collectionChanged(first));
    EXPECT_EQ(wait(changes.next()), LibraryChange::collectionChanged(second));
    EXPECT_EQ(wait(changes.next()), LibraryChange::collectionsChanged());
}

TEST_F(CaptureLibraryDeletingTest, RefusesToDeleteFilesOutsideTheFolder) {
    auto& opened = open();
    const auto outside = folder.write("precious.txt", "keep");
    const auto escaping = add();
    const auto itself = add();
    const auto gone = add();
    sql("UPDATE item SET file_path = '../precious.txt' WHERE id = '" + escaping.id + "'");
    sql("UPDATE item SET file_path = '.' WHERE id = '" + itself.id + "'");
    fs::remove(gone.fileURL);
    EXPECT_EQ(wait(opened.deleteItems({escaping.id, itself.id, gone.id})), 3);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(libraryFolder() / "library.sqlite"));
    const auto lines = log();
    std::size_t refusals = 0;
    for (auto at = lines.find("Refusing to delete a library file outside the library folder");
         at != std::string::npos;
         at = lines.find("Refusing to delete a library file outside the library folder", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 2U);
    EXPECT_EQ(lines.find("Could not delete a library file"), std::string::npos);
}

TEST_F(CaptureLibraryDeletingTest, DeletesAPackageFolderAndKeepsDependentsWithoutTheirSource) {
    auto& opened = open();
    const auto package =
        folder.write("doc.kivvo/assets/a.png", "asset").parent_path().parent_path();
    auto document = screenshot();
    document.kind = LibraryItemKind::document;
    document.content = LibraryImport::Copy{package};
    const auto documentItem = wait(opened.add(document));
    auto derived = screenshot();
    derived.derivedFrom = documentItem.id;
    const auto derivedItem = wait(opened.add(derived));
    EXPECT_EQ(wait(opened.deleteItems({documentItem.id})), 1);
    EXPECT_FALSE(fs::exists(documentItem.fileURL));
    EXPECT_EQ(wait(opened.get(derivedItem.id))->derivedFrom, std::nullopt);
}

TEST_F(CaptureLibraryDeletingTest, AFailingStatementLeavesEveryItemInPlace) {
    auto& opened = open();
    const auto a = add(), b = add();
    sql("CREATE TRIGGER refuse BEFORE DELETE ON item WHEN old.id = '" + b.id +
        "' BEGIN SELECT RAISE(ABORT, 'no'); END");
    test::expectVornError(
        [&] {
            wait(opened.deleteItems({a.id, b.id}));
        },
        VornError::Code::ioError, ::testing::Eq("Library write failed: SQLite error 19"));
    EXPECT_EQ(wait(opened.items({a.id, b.id})).size(), 2U);
    EXPECT_TRUE(fs::exists(a.fileURL));
}

} // namespace
} // namespace vorn
