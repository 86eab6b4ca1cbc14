#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

const Date now{std::chrono::seconds(1'780'000'000)};
constexpr double nowSeconds = 1'780'000'000;
constexpr double day = 86'400;

class CaptureLibraryRetentionTest : public LibraryStoreFixture {
protected:
    // An item created `age` seconds before now, `size` bytes large by the row.
    std::string item(double age, std::int64_t size = 10) {
        const auto id = wait(library->add(screenshot())).id;
        sql("UPDATE item SET created_at = " + std::to_string(nowSeconds - age) +
            ", byte_size = " + std::to_string(size) + " WHERE id = '" + id + "'");
        return id;
    }
    std::int64_t items() { return *fetch<std::int64_t>("SELECT count(*) FROM item"); }
    void touch(const std::filesystem::path& path, double age) {
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() -
                      std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                          std::chrono::duration<double>(age)));
    }
    // Times the sweep compares are taken from the real clock here, so `now` is the real one.
    static Date realNow() { return std::chrono::system_clock::now(); }
};

TEST_F(CaptureLibraryRetentionTest, AnUnlimitedPolicyTouchesNothing) {
    auto& opened = open();
    item(1000 * day);
    for (const auto& policy : {LibraryRetentionPolicy{}, LibraryRetentionPolicy{0, std::nullopt},
                               LibraryRetentionPolicy{-1, 0}}) {
        EXPECT_EQ(wait(opened.prune(policy, now)), LibraryPruneReport{});
    }
    EXPECT_EQ(items(), 1);
}

TEST_F(CaptureLibraryRetentionTest, RemovesPastTheAgeLimitButNeverProtectedItems) {
    auto& opened = open();
    const auto edge = item(30 * day);
    const auto old = item(30 * day + 1);
    const auto older = item(40 * day);
    const auto favourite = item(90 * day);
    const auto member = item(90 * day);
    wait(opened.setFavorite(true, {favourite}, LibraryActor::user()));
    const auto collection =
        wait(opened.createCollection("Keep", std::nullopt, LibraryActor::user()));
    wait(opened.updateCollection(collection.id, {CollectionMutation::add({member})}, 1,
                                 LibraryActor::user()));
    const auto oldItem = *wait(opened.get(old));
    wait(opened.setArticlePage({1}, older));
    auto changes = opened.changes();
    const auto report = wait(opened.prune({30, std::nullopt}, now));
    EXPECT_EQ(report.removedIDs, (std::vector<std::string>{older, old}));
    EXPECT_EQ(report.freedBytes, 20);
    EXPECT_EQ(*wait(changes.next()), LibraryChange::removed({older, old}));
    EXPECT_NE(log().find("Retention removed 2 library item(s)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(oldItem.fileURL));
    EXPECT_EQ(opened.articlePageURL(older), std::nullopt);
    for (const auto& kept : {edge, favourite, member}) EXPECT_TRUE(wait(opened.get(kept)));
}

TEST_F(CaptureLibraryRetentionTest, RemovesTheOldestUntilTheBudgetHolds) {
    auto& opened = open();
    const auto favourite = item(50 * day, 100);
    const auto a = item(40 * day, 0);
    const auto b = item(30 * day, 5);
    const auto c = item(20 * day, 5);
    const auto d = item(10 * day, 5);
    wait(opened.setFavorite(true, {favourite}, LibraryActor::user()));
    // Total 115: at the budget nothing goes.
    EXPECT_EQ(wait(opened.prune({std::nullopt, 115}, now)), LibraryPruneReport{});
    // One byte over: oldest first up to the first item with a size.
    EXPECT_EQ(wait(opened.prune({std::nullopt, 114}, now)).removedIDs,
              (std::vector<std::string>{a, b}));
    // Protected items alone exceed the budget: everything else goes; the aged one once.
    const auto report = wait(opened.prune({25, 50}, now));
    EXPECT_EQ(report.removedIDs, (std::vector<std::string>{c, d}));
    EXPECT_EQ(report.freedBytes, 10);
    EXPECT_EQ(items(), 1);
}

TEST_F(CaptureLibraryRetentionTest, AnItemWithAMalformedIdCountsBytesButSendsNothing) {
    auto& opened = open();
    const auto id = item(90 * day, 7);
    sql("PRAGMA foreign_keys = OFF; UPDATE item SET id = 'broken' WHERE id = '" + id + "'");
    auto changes = opened.changes();
    const auto report = wait(opened.prune({1, std::nullopt}, now));
    EXPECT_TRUE(report.removedIDs.empty());
    EXPECT_EQ(report.freedBytes, 7);
    EXPECT_EQ(log().find("Retention removed"), std::string::npos);
    wait(opened.createCollection("next", std::nullopt, LibraryActor::user()));
    EXPECT_EQ(wait(changes.next())->kind, LibraryChange::Kind::collectionChanged);
}

TEST_F(CaptureLibraryRetentionTest, AFailedTransactionLeavesRowsAndFiles) {
    auto& opened = open();
    const auto id = item(90 * day);
    const auto stored = *wait(opened.get(id));
    sql("CREATE TRIGGER refuse BEFORE DELETE ON item BEGIN SELECT RAISE(ABORT, 'no'); END");
    test::expectVornError(
        [&] {
            wait(opened.prune({1, std::nullopt}, now));
        },
        VornError::Code::ioError, ::testing::StartsWith("Library write failed: SQLite error"));
    EXPECT_EQ(items(), 1);
    EXPECT_TRUE(std::filesystem::exists(stored.fileURL));
}

TEST_F(CaptureLibraryRetentionTest, SweepsOldOrphansOnly) {
    auto& opened = open();
    const auto kept = wait(opened.add(screenshot()));
    const auto month = kept.fileURL.parent_path();
    const auto items = libraryFolder() / "Items";
    const auto thumbnails = libraryFolder() / "Thumbnails";
    std::filesystem::create_directories(month / "orphan.vornpkg" / "inside");
    std::filesystem::create_directories(thumbnails);
    std::filesystem::create_directories(libraryFolder() / "Articles");
    const std::pair<std::filesystem::path, double> files[] = {
        {month / "old.png", 601},
        {month / "young.png", 599},
        {month / ".hidden.png", 10'000},
        {items / "loose.png", 10'000},
        {items / "2026" / "loose.png", 10'000},
        {thumbnails / "t.png", 10'000},
        {libraryFolder() / "Articles" / "gone.png", 10'000},
        {month / "orphan.vornpkg" / "inside" / "a", 10'000},
    };
    for (const auto& [path, age] : files) {
        std::ofstream(path) << "x";
        touch(path, age);
    }
    touch(month / "orphan.vornpkg", 10'000);
    touch(kept.fileURL, 10'000);
    // Old package, old item file, old thumbnail and old article page.
    EXPECT_EQ(wait(opened.removeOrphanedFiles(600, realNow())), 4);
    for (const auto* gone : {"old.png", "orphan.vornpkg"})
        EXPECT_FALSE(std::filesystem::exists(month / gone)) << gone;
    EXPECT_FALSE(std::filesystem::exists(thumbnails / "t.png"));
    EXPECT_FALSE(std::filesystem::exists(libraryFolder() / "Articles" / "gone.png"));
    for (const auto& stays : {month / "young.png", month / ".hidden.png", items / "loose.png",
                              items / "2026" / "loose.png", kept.fileURL})
        EXPECT_TRUE(std::filesystem::exists(stays)) << stays;
}

TEST_F(CaptureLibraryRetentionTest, TheSweepSparesWhatAnAddIsPlacing) {
    // Sweeps from inside the thumbnail step, when the new file is placed and old but has no row.
    platform::WorkPool sweeper{1};
    std::int64_t sweptDuringAdd = -1;
    int placedDuringAdd = 0;
    auto& opened = open([&](const platform::Image&) {
        for (const auto& path : library->inFlightPaths())
            if (std::filesystem::exists(library->url(path))) {
                touch(library->url(path), 10'000);
                ++placedDuringAdd;
            }
        sweptDuringAdd = platform::blockingWait(sweeper.executor(),
                                                library->removeOrphanedFiles(600, realNow()));
        return LibraryThumbnailer::Thumbnail{{'t'}, ImageFormat::png};
    });
    auto import = screenshot();
    import.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    const auto added = wait(opened.add(import));
    EXPECT_EQ(placedDuringAdd, 1);
    EXPECT_EQ(sweptDuringAdd, 0);
    EXPECT_TRUE(std::filesystem::exists(added.fileURL));
}

TEST_F(CaptureLibraryRetentionTest, AThumbnailNamedByARowStaysWithoutItsFile) {
    auto& opened = open([](const platform::Image&) {
        return LibraryThumbnailer::Thumbnail{{'t'}, ImageFormat::png};
    });
    auto import = screenshot();
    import.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    const auto added = wait(opened.add(import));
    ASSERT_TRUE(added.thumbnailURL);
    std::filesystem::remove(added.fileURL);
    touch(*added.thumbnailURL, 10'000);
    EXPECT_EQ(wait(opened.removeOrphanedFiles(600, realNow())), 0);
    EXPECT_TRUE(std::filesystem::exists(*added.thumbnailURL));
}

} // namespace
} // namespace vorn
