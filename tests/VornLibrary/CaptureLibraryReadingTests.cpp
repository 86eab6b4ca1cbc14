#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

class CaptureLibraryReadingTest : public LibraryStoreFixture {
protected:
    static std::string articleRow(int seq) {
        return "INSERT INTO article (item_seq, source_key, blocks_json, markdown, plain_text, "
               "word_count, left_out_count, unsure_count, screens, reading_end, rules_version, "
               "saved_at) VALUES (" +
               std::to_string(seq) + ", 'k', x'5b5d', '', '', 0, 0, 0, 1, 'end', 1, 0)";
    }
    LibraryItem add(std::function<void(LibraryImport&)> change = {}) {
        auto import = screenshot();
        if (change) change(import);
        return wait(library->add(import));
    }
    static std::vector<std::string> ids(const std::vector<LibraryItem>& items) {
        std::vector<std::string> found;
        for (const auto& item : items) found.push_back(item.id);
        return found;
    }
};

TEST_F(CaptureLibraryReadingTest, GetsItemsByIDInTheOrderAsked) {
    auto& opened = open();
    const auto a = add();
    const auto b = add();
    const auto never = SecureRandom::uuid();
    EXPECT_EQ(wait(opened.get(never)), std::nullopt);
    EXPECT_EQ(wait(opened.get(test::lower(a.id))), a);
    EXPECT_TRUE(wait(opened.items({})).empty());
    EXPECT_EQ(ids(wait(opened.items({a.id, never, a.id}))), (std::vector{a.id, a.id}));
    EXPECT_EQ(ids(wait(opened.items({b.id, a.id}))), (std::vector{b.id, a.id}));
}

TEST_F(CaptureLibraryReadingTest, FindsItemsByOriginalPathNewestFirst) {
    auto& opened = open();
    const auto older = add([](LibraryImport& i) { i.originalURL = "/p/shot.png"; });
    const auto sameTimeLater = add([](LibraryImport& i) { i.originalURL = "/p/shot.png"; });
    const auto newest = add([](LibraryImport& i) {
        i.originalURL = "/p/shot.png";
        i.createdAt += std::chrono::seconds(10);
    });
    add([](LibraryImport& i) { i.originalURL = "/p/Shot.png"; });
    EXPECT_EQ(ids(wait(opened.itemsWithOriginalPath("/p/shot.png"))),
              (std::vector{newest.id, sameTimeLater.id, older.id}));
    EXPECT_TRUE(wait(opened.itemsWithOriginalPath("/p/none.png")).empty());
}

TEST_F(CaptureLibraryReadingTest, ListsPendingItemsOldestFirstAtLeastOne) {
    auto& opened = open();
    const auto later = add([](LibraryImport& i) { i.createdAt += std::chrono::seconds(5); });
    const auto earlier = add();
    add([](LibraryImport& i) { i.ocrText = "done"; });
    EXPECT_EQ(ids(wait(opened.itemsPendingOCR(10))), (std::vector{earlier.id, later.id}));
    for (const std::int64_t limit : {0, -5, 1})
        EXPECT_EQ(ids(wait(opened.itemsPendingOCR(limit))), (std::vector{earlier.id})) << limit;
}

TEST_F(CaptureLibraryReadingTest, ReadsStoredLinesTellingNoneFromEmptyAndUnreadable) {
    auto& opened = open();
    const auto without = add();
    const auto empty = add([](LibraryImport& i) { i.ocrLines = std::vector<RecognizedText>{}; });
    const auto broken = add([](LibraryImport& i) { i.ocrLines = std::vector<RecognizedText>{}; });
    sql("UPDATE item_ocr SET lines_json = x'7b7d' WHERE item_seq = 3");
    EXPECT_EQ(wait(opened.ocrLines(without.id)), std::nullopt);
    EXPECT_EQ(wait(opened.ocrLines(empty.id)), std::vector<RecognizedText>{});
    test::expectVornError([&] { wait(opened.ocrLines(broken.id)); }, VornError::Code::ioError,
                          ::testing::Eq("Stored OCR lines for " + broken.id + " are unreadable"));
}

TEST_F(CaptureLibraryReadingTest, ReportsADatabaseErrorWithTheReadContext) {
    auto& opened = open();
    sql("DROP TABLE item_ocr");
    test::expectVornError([&] { wait(opened.ocrLines(SecureRandom::uuid())); },
                          VornError::Code::ioError,
                          ::testing::Eq("Library read failed: SQLite error 1"));
}

TEST_F(CaptureLibraryReadingTest, CountsAnEmptyLibraryAsZeros) {
    auto& opened = open();
    EXPECT_TRUE(wait(opened.apps()).empty());
    EXPECT_TRUE(wait(opened.tagCounts()).empty());
    EXPECT_EQ(wait(opened.sectionCounts()), LibrarySectionCounts{});
    EXPECT_EQ(wait(opened.statistics()), LibraryStatistics{});
}

TEST_F(CaptureLibraryReadingTest, GroupsAppsAndTagsWithoutLetterCase) {
    auto& opened = open();
    for (const auto* bundle : {"com.Example.App", "com.example.app", "com.example.app"})
        add([&](LibraryImport& i) {
            i.bundleIdentifier = bundle;
            i.appName = "Example";
        });
    add([](LibraryImport& i) { i.appName = "Example"; });
    add([](LibraryImport& i) { i.tags = {"Work"}; });
    add([](LibraryImport& i) { i.tags = {"Work", "home"}; });
    add([](LibraryImport& i) { i.tags = {"work", "Alpha"}; });
    add([](LibraryImport& i) { i.tags = {"beta"}; });

    const auto apps = wait(opened.apps());
    ASSERT_EQ(apps.size(), 2U);
    EXPECT_EQ(apps[0].itemCount, 3);
    EXPECT_EQ(apps[0].name, "Example");
    EXPECT_EQ(apps[1], (LibraryApp{.name = "Example", .itemCount = 1}));

    const auto tags = wait(opened.tagCounts());
    ASSERT_EQ(tags.size(), 4U);
    EXPECT_EQ(test::lower(tags[0].tag), "work");
    EXPECT_EQ(tags[0].count, 3);
    EXPECT_EQ(tags[1], (LibraryTagCount{"Alpha", 1}));
    EXPECT_EQ(tags[2], (LibraryTagCount{"beta", 1}));
    EXPECT_EQ(tags[3], (LibraryTagCount{"home", 1}));
}

TEST_F(CaptureLibraryReadingTest, CountsSectionsAndTotals) {
    auto& opened = open();
    add([](LibraryImport& i) { i.isFavorite = true; });
    add([](LibraryImport& i) { i.kind = LibraryItemKind::recording; });
    add([](LibraryImport& i) { i.kind = LibraryItemKind::gif; });
    add([](LibraryImport& i) { i.origin = ArtifactOrigin::agentCapture; });
    const auto article = add([](LibraryImport& i) {
        i.actor = LibraryActor::makeAgent("k", "Agent");
        i.ocrText = "text";
    });
    sql(articleRow(5));
    EXPECT_EQ(wait(opened.sectionCounts()),
              (LibrarySectionCounts{
                  .all = 5, .favorites = 1, .recordings = 1, .fromAgents = 2, .articles = 1}));
    EXPECT_EQ(wait(opened.statistics()),
              (LibraryStatistics{
                  .itemCount = 5, .favoriteCount = 1, .totalBytes = 15, .pendingOCRCount = 4}));
    EXPECT_TRUE(article.isFromAgent());
}

} // namespace
} // namespace vorn
