#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::expectVornError;
using test::LibraryStoreFixture;

const Date made{std::chrono::seconds(1'772'700'000)};
const std::string ghostItem = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";

LibraryShare shareOf(std::optional<std::string> item, Date createdAt = made) {
    return {.id = SecureRandom::uuid(),
            .itemID = std::move(item),
            .destinationID = SecureRandom::uuid(),
            .destinationName = "Bucket",
            .url = "https://share.example/s/abc",
            .fileURL = "https://cdn.example/abc.png",
            .keys = {"abc.png", "abc.html"},
            .bytes = 1234,
            .kind = LibraryShare::Kind::animation,
            .expiresAt = std::nullopt,
            .encrypted = true,
            .requestedBy = "Seven",
            .createdAt = createdAt,
            .revokedAt = std::nullopt};
}

class CaptureLibrarySharesTest : public LibraryStoreFixture {
protected:
    std::vector<std::string> ids(const std::vector<LibraryShare>& shares) {
        std::vector<std::string> found;
        for (const auto& share : shares) found.push_back(share.id);
        return found;
    }
};

TEST(LibraryShareTest, IsLiveUntilRevokedOrExpired) {
    auto share = shareOf(std::nullopt);
    EXPECT_TRUE(share.isLive(made + std::chrono::hours(100'000)));
    share.expiresAt = made + std::chrono::seconds(10);
    EXPECT_TRUE(share.isLive(made + std::chrono::seconds(9)));
    EXPECT_FALSE(share.isLive(made + std::chrono::seconds(10)));
    share.expiresAt.reset();
    share.revokedAt = made;
    EXPECT_FALSE(share.isLive(made - std::chrono::hours(1)));
}

TEST_F(CaptureLibrarySharesTest, StoresReadsAndListsNewestFirst) {
    auto& opened = open();
    auto changes = opened.changes();
    const auto first = shareOf(ghostItem);
    auto second = shareOf(std::nullopt);
    second.keys = {};
    second.expiresAt = made - std::chrono::hours(1); // expired, never revoked
    wait(opened.addShare(first));
    wait(opened.addShare(second));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({ghostItem}));
    EXPECT_EQ(wait(opened.share(test::lower(first.id))), first);
    EXPECT_EQ(wait(opened.share(second.id)), second);
    EXPECT_EQ(wait(opened.share(ghostItem)), std::nullopt);
    EXPECT_EQ(ids(wait(opened.shares(false, std::nullopt))),
              (std::vector<std::string>{second.id, first.id}));
    EXPECT_EQ(ids(wait(opened.shares(false, ghostItem))), (std::vector<std::string>{first.id}));
    expectVornError([&] { wait(opened.addShare(first)); }, VornError::Code::ioError,
                    "Library write failed: SQLite error 19");
    EXPECT_EQ(wait(opened.share(first.id)), first);
    EXPECT_EQ(*fetch<std::string>("SELECT keys_json FROM shares WHERE id = '" + first.id + "'"),
              R"(["abc.png","abc.html"])");
}

TEST_F(CaptureLibrarySharesTest, RevokesOnceAndForgetsOnlyRevokedRecords) {
    auto& opened = open();
    const auto item = wait(opened.add(screenshot())).id;
    const auto kept = shareOf(item);
    const auto revoked = shareOf(item);
    auto expired = shareOf(std::nullopt);
    expired.expiresAt = made;
    for (const auto& share : {kept, revoked, expired}) wait(opened.addShare(share));
    auto changes = opened.changes();
    wait(opened.markShareRevoked(revoked.id, made + std::chrono::seconds(5)));
    wait(opened.markShareRevoked(revoked.id, made + std::chrono::seconds(9)));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({item}));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({item}));
    EXPECT_EQ(wait(opened.share(revoked.id))->revokedAt, made + std::chrono::seconds(5));
    expectVornError([&] { wait(opened.markShareRevoked(test::lower(ghostItem), made)); },
                    VornError::Code::notFound, "No share with id " + ghostItem);
    EXPECT_EQ(wait(opened.sharedItemIDs({item, item, ghostItem}, made)),
              (std::set<std::string>{item}));
    EXPECT_TRUE(wait(opened.sharedItemIDs({}, made)).empty());

    // Deleting the item leaves its records.
    wait(opened.deleteItems({item}));
    EXPECT_EQ(wait(opened.shares(true, item)).size(), 2u);
    wait(opened.forgetRevokedShares());
    EXPECT_EQ(ids(wait(opened.shares(true, std::nullopt))).size(), 2u);
    EXPECT_EQ(wait(opened.share(revoked.id)), std::nullopt);
}

TEST_F(CaptureLibrarySharesTest, HandBrokenColumnsMakeTheRecordUnreadable) {
    auto& opened = open();
    const auto share = shareOf(ghostItem);
    wait(opened.addShare(share));
    const std::string where = " WHERE id = '" + share.id + "'";
    const char* broken[] = {
        "keys_json = '{not json'", "keys_json = '[1]'", "keys_json = '{}'",     "kind = 'gif'",
        "url = 'no scheme here'",  "file_url = ''",     "destination_id = 'x'",
    };
    for (const auto* change : broken) {
        SCOPED_TRACE(change);
        sql("UPDATE shares SET " + std::string(change) + where);
        expectVornError([&] { wait(opened.shares(true, std::nullopt)); }, VornError::Code::ioError,
                        "A share record could not be read");
        sql("DELETE FROM shares");
        wait(opened.addShare(share));
    }
    sql("UPDATE shares SET keys_json = '[]', item_id = 'not-a-uuid'" + where);
    const auto read = *wait(opened.share(share.id));
    EXPECT_TRUE(read.keys.empty());
    EXPECT_EQ(read.itemID, std::nullopt);
    auto changes = opened.changes();
    wait(opened.markShareRevoked(share.id, made));
    wait(opened.createCollection("next", std::nullopt, LibraryActor::user()));
    EXPECT_EQ(wait(changes.next())->kind, LibraryChange::Kind::collectionChanged);
}

} // namespace
} // namespace vorn
