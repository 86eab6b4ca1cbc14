#include "VornLibrary/LibraryCollection.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

namespace vorn {
namespace {

const std::string collectionID = "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0";
const std::string itemID = "11111111-2222-4333-8444-555555555555";
const Date created{std::chrono::seconds(1'772'700'000)};

TEST(LibraryCollectionTest, DecodingFillsTheMissingFields) {
    const auto collection = decodeJSONText<LibraryCollection>(
        R"({"id":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0","name":"Steps",)"
        R"("createdAt":"2026-03-05T08:40:00Z"})");
    EXPECT_EQ(collection.id, collectionID);
    EXPECT_EQ(collection.revision, 1);
    EXPECT_EQ(collection.updatedAt, collection.createdAt);
    EXPECT_EQ(collection.createdBy, LibraryActor::user());
    EXPECT_EQ(collection.entryCount, 0);
    EXPECT_EQ(collection.note, std::nullopt);
    EXPECT_EQ(collection.coverItemID, std::nullopt);
}

TEST(LibraryCollectionTest, RoundTripsThroughJSONLeavingOutAbsentFields) {
    const LibraryCollection full{.id = collectionID,
                                 .name = "Guide",
                                 .note = "for ada",
                                 .createdAt = created,
                                 .updatedAt = created + std::chrono::seconds(5),
                                 .revision = 7,
                                 .createdBy = LibraryActor::makeAgent("k", "Seven"),
                                 .entryCount = 3,
                                 .coverItemID = itemID};
    EXPECT_EQ(decodeJSON<LibraryCollection>(full.toJSON()), full);
    auto bare = full;
    bare.note.reset();
    bare.coverItemID.reset();
    const auto json = bare.toJSON();
    EXPECT_FALSE(json.contains("note"));
    EXPECT_FALSE(json.contains("coverItemID"));
    EXPECT_EQ(decodeJSON<LibraryCollection>(json), bare);

    const CollectionEntry entry{.id = collectionID,
                                .itemID = itemID,
                                .position = 2,
                                .label = std::nullopt,
                                .addedAt = created,
                                .addedBy = LibraryActor::user()};
    EXPECT_FALSE(entry.toJSON().contains("label"));
    EXPECT_EQ(decodeJSON<CollectionEntry>(entry.toJSON()), entry);
}

TEST(LibraryCollectionTest, RefusesIncompleteOrMalformedObjects) {
    const char* bad[] = {
        R"({"name":"x","createdAt":"2026-03-05T08:40:00Z"})",
        R"({"id":"not-a-uuid","name":"x","createdAt":"2026-03-05T08:40:00Z"})",
        R"({"id":"0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0","createdAt":"2026-03-05T08:40:00Z"})",
        R"({"id":"0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0","name":"x"})",
    };
    for (const auto* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decodeJSONText<LibraryCollection>(json), VornError);
    }
    // An entry needs every key but the label.
    EXPECT_THROW(decodeJSONText<CollectionEntry>(
                     R"({"id":"0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0",)"
                     R"("itemID":"11111111-2222-4333-8444-555555555555","position":0,)"
                     R"("addedAt":"2026-03-05T08:40:00Z"})"),
                 VornError);
}

TEST(LibraryCollectionTest, MutationsCompareByCaseAndValues) {
    const std::vector<CollectionMutation> distinct = {
        CollectionMutation::rename("a"),
        CollectionMutation::setNote(std::nullopt),
        CollectionMutation::setNote(""),
        CollectionMutation::add({itemID}),
        CollectionMutation::add({itemID}, 0),
        CollectionMutation::add({itemID}, std::nullopt, "x"),
        CollectionMutation::remove({itemID}),
        CollectionMutation::setOrder({itemID}),
        CollectionMutation::move(itemID, 1),
        CollectionMutation::setLabel(itemID, std::nullopt),
        CollectionMutation::setItemNote(itemID, std::nullopt),
    };
    std::unordered_set<CollectionMutation> hashed(distinct.begin(), distinct.end());
    EXPECT_EQ(hashed.size(), distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " " << j;
    EXPECT_TRUE(hashed.contains(CollectionMutation::add({itemID}, 0)));
}

TEST(LibraryCollectionTest, ContentsListItemIDsInEntryOrder) {
    CollectionContents contents;
    EXPECT_TRUE(contents.itemIDs().empty());
    contents.entries = {{.id = "e1", .itemID = "B"}, {.id = "e2", .itemID = "A"}};
    EXPECT_EQ(contents.itemIDs(), (std::vector<std::string>{"B", "A"}));
}

} // namespace
} // namespace vorn
