#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <future>

namespace vorn {
namespace {

using test::expectVornError;
using test::LibraryStoreFixture;
using M = CollectionMutation;

class CaptureLibraryCollectionsTest : public LibraryStoreFixture {
protected:
    std::vector<std::string> addItems(int count) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back(wait(library->add(screenshot())).id);
        return ids;
    }
    LibraryCollection create(std::string name = "Steps") {
        return wait(library->createCollection(std::move(name), std::nullopt, LibraryActor::user()));
    }
    CollectionContents update(const std::string& id, std::vector<CollectionMutation> mutations,
                              std::optional<std::int64_t> expected = std::nullopt) {
        return wait(library->updateCollection(id, std::move(mutations), expected, agent));
    }
    std::vector<std::int64_t> positions(const CollectionContents& contents) {
        std::vector<std::int64_t> found;
        for (const auto& entry : contents.entries) found.push_back(entry.position);
        return found;
    }
    // Every notice already sent, without waiting for more.
    std::vector<LibraryChange> drain(LibraryChangeStream& stream, std::size_t count) {
        std::vector<LibraryChange> found;
        for (std::size_t i = 0; i < count; ++i) found.push_back(*wait(stream.next()));
        return found;
    }

    const LibraryActor agent = LibraryActor::makeAgent("agent-7", "Seven");
};

TEST_F(CaptureLibraryCollectionsTest, ANewCollectionStartsEmptyAtRevisionOne) {
    auto& opened = open();
    auto changes = opened.changes();
    const auto created = wait(opened.createCollection("  Guide \n", " a note ", agent));
    EXPECT_EQ(created.name, "Guide");
    EXPECT_EQ(created.note, "a note");
    EXPECT_EQ(created.revision, 1);
    EXPECT_EQ(created.entryCount, 0);
    EXPECT_EQ(created.coverItemID, std::nullopt);
    EXPECT_EQ(created.createdBy, agent);
    EXPECT_EQ(created.updatedAt, created.createdAt);
    EXPECT_EQ(drain(changes, 2),
              (std::vector<LibraryChange>{LibraryChange::collectionChanged(created.id),
                                          LibraryChange::collectionsChanged()}));
    expectVornError([&] { wait(opened.createCollection(" \n\t", std::nullopt, agent)); },
                    VornError::Code::invalidArgument, "A collection needs a name");
}

TEST_F(CaptureLibraryCollectionsTest, ListsByNameWithoutCaseThenCreationTime) {
    auto& opened = open();
    const auto cherry = create("cherry");
    const auto banana = create("Banana");
    const auto apple1 = create("apple");
    const auto apple2 = create("apple");
    std::vector<std::string> order;
    for (const auto& collection : wait(opened.collections())) order.push_back(collection.id);
    EXPECT_EQ(order, (std::vector<std::string>{apple1.id, apple2.id, banana.id, cherry.id}));
}

TEST_F(CaptureLibraryCollectionsTest, AppliesABatchAndRaisesTheRevisionOnce) {
    auto& opened = open();
    const auto items = addItems(4);
    const auto collection = create();
    auto changes = opened.changes();
    const auto after =
        update(collection.id,
               {M::add({items[0], items[1], items[0]}), M::add({items[2]}, 0, "first"),
                M::move(items[1], 99), M::setLabel(items[0], "A\r\nB"), M::setNote(" n ")},
               1);
    EXPECT_EQ(after.itemIDs(), (std::vector<std::string>{items[2], items[0], items[1]}));
    EXPECT_EQ(positions(after), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(after.entries[0].label, "first");
    EXPECT_EQ(after.entries[1].label, "A B");
    EXPECT_EQ(after.entries[0].addedBy, agent);
    EXPECT_EQ(after.items[0].id, items[2]);
    EXPECT_EQ(after.collection.revision, 2);
    EXPECT_EQ(after.collection.entryCount, 3);
    EXPECT_EQ(after.collection.coverItemID, items[2]);
    EXPECT_EQ(after.collection.note, "n");
    EXPECT_GE(after.collection.updatedAt, collection.updatedAt);
    EXPECT_EQ(drain(changes, 3),
              (std::vector<LibraryChange>{LibraryChange::updated({items[2], items[0], items[1]}),
                                          LibraryChange::collectionChanged(collection.id),
                                          LibraryChange::collectionsChanged()}));
}

TEST_F(CaptureLibraryCollectionsTest, AStaleRevisionFailsAndChangesNothing) {
    auto& opened = open();
    const auto items = addItems(2);
    const auto collection = create();
    // Added and removed again in one batch: no effect, no new revision.
    update(collection.id, {M::add({items[1]}), M::remove({items[1]})});
    update(collection.id, {M::add({items[0]})});
    const auto before = wait(opened.collection(collection.id));
    ASSERT_EQ(before.collection.revision, 2);
    update(collection.id, {M::rename("Two")});
    update(collection.id, {M::rename("Three")});
    auto changes = opened.changes();
    expectVornError([&] { update(collection.id, {M::add({items[1]})}, 3); },
                    VornError::Code::conflict,
                    "Collection " + collection.id + " is at revision 4, not 3");
    const auto now = wait(opened.collection(collection.id));
    EXPECT_EQ(now.itemIDs(), (std::vector<std::string>{items[0]}));
    EXPECT_EQ(now.collection.revision, 4);
    EXPECT_EQ(update(collection.id, {M::add({items[1]})}).collection.revision, 5);
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({items[1]}));
}

TEST_F(CaptureLibraryCollectionsTest, AFailingMutationLeavesTheWholeBatchUnwritten) {
    auto& opened = open();
    const auto items = addItems(3);
    const auto collection = create();
    update(collection.id, {M::add({items[0], items[1]})});
    const auto before = wait(opened.collection(collection.id));
    const std::string unknown = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    struct Case {
        std::vector<CollectionMutation> batch;
        VornError::Code code;
        std::string message;
    };
    const std::string long201(201, 'x');
    const Case cases[] = {
        {{M::rename("New"), M::rename(" ")},
         VornError::Code::invalidArgument,
         "A collection needs a name"},
        {{M::remove({items[0]}), M::add({items[2]}, -1)},
         VornError::Code::invalidArgument,
         "A collection position can't be negative (got -1)"},
        {{M::move(items[0], -2)},
         VornError::Code::invalidArgument,
         "A collection position can't be negative (got -2)"},
        {{M::add({items[2], unknown})},
         VornError::Code::notFound,
         "No library item with id " + unknown},
        {{M::add({"'; DROP TABLE item; --"})},
         VornError::Code::notFound,
         "No library item with id '; DROP TABLE item; --"},
        {{M::setLabel(items[2], "x"), M::add({items[2]})},
         VornError::Code::notFound,
         "Item " + items[2] + " is not in this collection"},
        {{M::move(items[2], 0)},
         VornError::Code::notFound,
         "Item " + items[2] + " is not in this collection"},
        {{M::setItemNote(items[2], "n")},
         VornError::Code::notFound,
         "Item " + items[2] + " is not in this collection"},
        {{M::setOrder({items[0], items[0]})},
         VornError::Code::invalidArgument,
         "The order must list each of the collection's 2 item(s) exactly once"},
        {{M::add({items[2]}), M::setOrder({items[0], items[1]})},
         VornError::Code::invalidArgument,
         "The order must list each of the collection's 3 item(s) exactly once"},
        {{M::setOrder({items[0], items[2]})},
         VornError::Code::invalidArgument,
         "The order must list each of the collection's 2 item(s) exactly once"},
        {{M::setLabel(items[0], long201)},
         VornError::Code::invalidArgument,
         "A collection label is at most 200 characters (got 201)"},
        {{M::add({items[2]}, std::nullopt, long201)},
         VornError::Code::invalidArgument,
         "A collection label is at most 200 characters (got 201)"},
        {{M::setItemNote(items[0], std::string(4001, 'n'))},
         VornError::Code::invalidArgument,
         "A note is at most 4000 characters (got 4001)"},
    };
    auto changes = opened.changes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectVornError([&] { update(collection.id, c.batch); }, c.code, c.message);
        EXPECT_EQ(wait(opened.collection(collection.id)), before);
    }
    expectVornError([&] { update(unknown, {}); }, VornError::Code::notFound,
                    "No collection with id " + unknown);
    expectVornError([&] { wait(opened.collection("nope")); }, VornError::Code::notFound,
                    "No collection with id nope");
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM item"), 3);
    // Nothing was announced for any of them: the next notice is this one.
    wait(opened.deleteCollection(collection.id));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::collectionDeleted(collection.id));
}

TEST_F(CaptureLibraryCollectionsTest, LabelsAreOneLineAndTwoHundredCharactersAtMost) {
    open();
    const auto items = addItems(1);
    const auto collection = create();
    const std::string emoji200 = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"; // one cluster each
        return s;
    }();
    struct Case {
        std::optional<std::string> given;
        std::optional<std::string> stored;
    };
    const Case cases[] = {{" two\r\nwords\t", "two words"},
                          {"a\rb\nc", "a b c"},
                          {" \r\n \t", std::nullopt},
                          {std::nullopt, std::nullopt},
                          {emoji200, emoji200},
                          {std::string(200, 'y'), std::string(200, 'y')}};
    update(collection.id, {M::add(items)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.value_or("(none)"));
        EXPECT_EQ(update(collection.id, {M::setLabel(items[0], c.given)}).entries[0].label,
                  c.stored);
    }
}

TEST_F(CaptureLibraryCollectionsTest, IneffectiveBatchesKeepTheRevisionAndSendNothing) {
    auto& opened = open();
    const auto items = addItems(2);
    const auto collection = create("Name");
    update(collection.id, {M::add(items, std::nullopt, "L")});
    const auto before = wait(opened.collection(collection.id));
    auto changes = opened.changes();
    EXPECT_EQ(update(collection.id, {}, 2), before);
    EXPECT_EQ(update(collection.id,
                     {M::add({items[0]}), M::remove({"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"}),
                      M::rename("  Name "), M::setItemNote(items[1], " ")}),
              before);
    wait(opened.renameCollection(collection.id, " Name\n", agent));
    EXPECT_EQ(wait(opened.collection(collection.id)), before);
    // A member added again with a label only relabels, in place.
    const auto relabelled = update(collection.id, {M::add({items[1]}, 0, "new")});
    EXPECT_EQ(relabelled.itemIDs(), before.itemIDs());
    EXPECT_EQ(relabelled.entries[1].label, "new");
    EXPECT_EQ(relabelled.collection.revision, 3);
    EXPECT_EQ(*wait(changes.next()), LibraryChange::collectionChanged(collection.id));
}

TEST_F(CaptureLibraryCollectionsTest, RemovingAndAddingBackKeepsTheEntry) {
    auto& opened = open();
    const auto items = addItems(3);
    const auto collection = create();
    const auto first = update(collection.id, {M::add(items, std::nullopt, "kept")});
    auto changes = opened.changes();
    const auto after = update(
        collection.id, {M::remove({items[0]}), M::add({items[0]}, 2), M::remove({items[1]})});
    EXPECT_EQ(after.itemIDs(), (std::vector<std::string>{items[2], items[0]}));
    EXPECT_EQ(after.entries[1].id, first.entries[0].id);
    EXPECT_EQ(after.entries[1].addedAt, first.entries[0].addedAt);
    EXPECT_EQ(after.entries[1].label, "kept");
    EXPECT_EQ(after.collection.coverItemID, items[2]);
    EXPECT_EQ(positions(after), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({items[1]}));
}

TEST_F(CaptureLibraryCollectionsTest, SetOrderAndItemNotesFollowTheBatch) {
    auto& opened = open();
    const auto items = addItems(3);
    const auto collection = create();
    update(collection.id, {M::add(items)});
    auto changes = opened.changes();
    const auto after = update(collection.id, {M::setOrder({items[2], items[0], items[1]}),
                                              M::setItemNote(items[1], " noted ")});
    EXPECT_EQ(after.itemIDs(), (std::vector<std::string>{items[2], items[0], items[1]}));
    EXPECT_EQ(after.items[2].note, "noted");
    EXPECT_EQ(after.items[2].changedBy, agent);
    EXPECT_EQ(drain(changes, 3),
              (std::vector<LibraryChange>{LibraryChange::updated({items[1]}),
                                          LibraryChange::collectionChanged(collection.id),
                                          LibraryChange::collectionsChanged()}));
    // The same note again writes nothing.
    EXPECT_EQ(update(collection.id, {M::setItemNote(items[1], "noted")}).collection.revision,
              after.collection.revision);
}

TEST_F(CaptureLibraryCollectionsTest, RenumbersTiesAndGapsWritingOnlyWhatMoved) {
    auto& opened = open();
    const auto items = addItems(3);
    const auto collection = create();
    update(collection.id, {M::add({items[0]}), M::add({items[1]}), M::add({items[2]})});
    sql("UPDATE collection_entry SET position = 0, added_at = 1 WHERE item_seq = 1;"
        "UPDATE collection_entry SET position = 0, added_at = 2 WHERE item_seq = 2;"
        "UPDATE collection_entry SET position = 5, added_at = 3 WHERE item_seq = 3;");
    const auto written = wait(opened.write([&](platform::SQLConnection& db) {
        const auto before = *db.fetchOne<std::int64_t>("SELECT total_changes()");
        CaptureLibrary::renumberEntries(collection.id, db);
        return *db.fetchOne<std::int64_t>("SELECT total_changes()") - before;
    }));
    EXPECT_EQ(written, 2);
    EXPECT_EQ(positions(wait(opened.collection(collection.id))),
              (std::vector<std::int64_t>{0, 1, 2}));
    // An empty batch after gaps still closes them, and that counts as a change.
    sql("UPDATE collection_entry SET position = position * 3");
    const auto closed = update(collection.id, {});
    EXPECT_EQ(positions(closed), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(closed.collection.revision, 3);
}

TEST_F(CaptureLibraryCollectionsTest, DeletingACollectionKeepsItsItems) {
    auto& opened = open();
    const auto items = addItems(2);
    const auto collection = create();
    update(collection.id, {M::add(items)});
    auto changes = opened.changes();
    EXPECT_TRUE(wait(opened.deleteCollection(collection.id)));
    EXPECT_FALSE(wait(opened.deleteCollection(collection.id)));
    EXPECT_EQ(drain(changes, 2),
              (std::vector<LibraryChange>{LibraryChange::collectionDeleted(collection.id),
                                          LibraryChange::collectionsChanged()}));
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM collection_entry"), 0);
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM item"), 2);
}

TEST_F(CaptureLibraryCollectionsTest, DeletingAMemberClosesTheGapAndTouchesTheCollection) {
    auto& opened = open();
    const auto items = addItems(3);
    const auto collection = create();
    update(collection.id, {M::add(items)});
    wait(opened.deleteItems({items[0]}));
    const auto after = wait(opened.collection(collection.id));
    EXPECT_EQ(after.itemIDs(), (std::vector<std::string>{items[1], items[2]}));
    EXPECT_EQ(positions(after), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(after.collection.coverItemID, items[1]);
    EXPECT_EQ(after.collection.revision, 3);
}

TEST_F(CaptureLibraryCollectionsTest, MalformedStoredIdsAreSkippedOrReported) {
    auto& opened = open();
    const auto items = addItems(1);
    const auto collection = create();
    update(collection.id, {M::add(items)});
    sql("INSERT INTO collection (id, name, created_at) VALUES ('broken', 'b', 0)");
    EXPECT_EQ(wait(opened.collections()).size(), 1u);
    sql("UPDATE collection_entry SET id = 'bad'");
    expectVornError([&] { wait(opened.collection(collection.id)); }, VornError::Code::ioError,
                    "The library database has a collection entry with a malformed id");
}

TEST_F(CaptureLibraryCollectionsTest, OfTwoEditsAtOneRevisionOneWins) {
    auto& opened = open();
    const auto items = addItems(2);
    const auto collection = create();
    auto edit = [&](std::string item) {
        return asio::co_spawn(
            work.executor(),
            opened.updateCollection(collection.id, {M::add({std::move(item)})}, 1, agent),
            asio::use_future);
    };
    auto first = edit(items[0]);
    auto second = edit(items[1]);
    int conflicts = 0;
    for (auto* future : {&first, &second}) {
        try {
            future->get();
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::conflict);
            ++conflicts;
        }
    }
    EXPECT_EQ(conflicts, 1);
    const auto after = wait(opened.collection(collection.id));
    EXPECT_EQ(after.collection.revision, 2);
    EXPECT_EQ(after.entries.size(), 1u);
}

} // namespace
} // namespace vorn
