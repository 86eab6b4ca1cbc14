#include "VornLibrary/ItemRow.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

TEST(ItemRowTest, ReadsActorsBackFromTheirJoinedText) {
    struct Case {
        std::optional<std::string> value;
        LibraryActor actor;
    };
    const Case cases[] = {
        {std::nullopt, LibraryActor::user()},
        {"agent\x1fkey\x1fName", LibraryActor::makeAgent("key", "Name")},
        {"agent\x1fkey\x1f", LibraryActor::makeAgent("key", "")},
        {"agent\x1fkey\x1fName\x1fmore", LibraryActor::makeAgent("key", "Name\x1fmore")},
        {"agent\x1fkey", LibraryActor::user()},
        {"user\x1fuser\x1fuser", LibraryActor::user()},
    };
    for (const auto& c : cases) EXPECT_EQ(ItemRow::actor(c.value), c.actor);
}

class ItemRowStoreTest : public LibraryStoreFixture {
protected:
    // An item row written by hand, as an older or damaged database may hold it.
    void insertRaw(const std::string& id, const std::string& values) {
        sql("INSERT INTO item (id, kind, file_path, thumbnail_path, created_at, updated_at, "
            "ocr_state, origin, metadata_json, created_by) VALUES ('" +
            id + "', " + values + ")");
    }
};

TEST_F(ItemRowStoreTest, ToleratesUnknownStoredValues) {
    auto& opened = open();
    const std::string id = "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA";
    insertRaw(id, "'video', 'Items/x.kivvo', NULL, 100, 100, 'thinking', 'alien', '{bad', 1");
    const auto item = wait(opened.get(id));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->kind, LibraryItemKind::screenshot);
    EXPECT_EQ(item->ocrState, LibraryOCRState::pending);
    EXPECT_EQ(item->origin, ArtifactOrigin::humanCapture);
    EXPECT_EQ(item->metadata, std::nullopt);
    EXPECT_EQ(item->thumbnailURL, std::nullopt);
    EXPECT_EQ(item->fileURL, libraryFolder() / "Items" / "x.kivvo");
    EXPECT_EQ(item->createdBy, LibraryActor::user());
    EXPECT_EQ(item->updatedAt, libraryDate(100));
}

TEST_F(ItemRowStoreTest, KeepsOnlyCollectionIDsThatAreUUIDs) {
    auto& opened = open();
    const std::string a = "11111111-1111-4111-8111-111111111111";
    const std::string b = "22222222-2222-4222-8222-222222222222";
    const auto item = wait(opened.add(LibraryStoreFixture::screenshot()));
    sql("INSERT INTO collection (id, name, created_at) VALUES ('" + a + "', 'A', 0), ('" + b +
        "', 'B', 0), ('not-a-uuid', 'C', 0)");
    for (const auto& [entry, collection] : std::vector<std::pair<std::string, std::string>>{
             {"e1", a}, {"e2", "not-a-uuid"}, {"e3", b}})
        sql("INSERT INTO collection_entry (id, collection_id, item_seq, position, added_at, "
            "added_by) VALUES ('" +
            entry + "', '" + collection + "', 1, 0, 0, 1)");
    auto ids = wait(opened.get(item.id))->collectionIDs;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{a, b}));
}

TEST_F(ItemRowStoreTest, AMalformedStoredIDFailsTheWholeQuery) {
    auto& opened = open();
    wait(opened.add(LibraryStoreFixture::screenshot()));
    insertRaw("not-a-uuid",
              "'screenshot', 'Items/y.png', NULL, 1, 1, 'pending', 'human_capture', NULL, 1");
    test::expectVornError([&] { wait(opened.itemsPendingOCR(10)); }, VornError::Code::ioError,
                          ::testing::Eq("The library database has an item with a malformed id"));
}

TEST_F(ItemRowStoreTest, TheUserReadsBackAsTheUserAndAnAgentAsItself) {
    auto& opened = open();
    const auto byUser = wait(opened.add(LibraryStoreFixture::screenshot()));
    auto import = LibraryStoreFixture::screenshot();
    import.actor = LibraryActor::makeAgent("user", "user");
    const auto byAgent = wait(opened.add(import));
    EXPECT_EQ(byUser.createdBy, LibraryActor::user());
    EXPECT_EQ(byAgent.createdBy, LibraryActor::makeAgent("user", "user"));
    EXPECT_TRUE(byAgent.isFromAgent());
}

} // namespace
} // namespace vorn
