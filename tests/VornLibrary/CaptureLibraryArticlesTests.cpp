#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Article/ArticleBlock.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using test::expectVornError;
using test::LibraryStoreFixture;

ArticleRecord sampleArticle() {
    ArticleDraft draft{.source = ArticleSource::medium(), .rulesVersion = 2};
    draft.title = "Hello";
    draft.published = "May 1";
    draft.blocks = {
        ArticleBlock::make(0, ArticleBlockKind::title, ArticleBlockState::keep, {}, 1,
                           {0, 0, 100, 40}, "Hello"),
        ArticleBlock::make(1, ArticleBlockKind::paragraph, ArticleBlockState::keep, {}, 1,
                           {0, 40, 100, 60}, "Three body words"),
        ArticleBlock::make(2, ArticleBlockKind::promo, ArticleBlockState::leaveOut,
                           ArticleReason{ArticleReason::Code::promo}, 1, {0, 100, 100, 60},
                           "Get the app"),
    };
    // The time as the database's seconds since 1970 give it back.
    return ArticleRecord::make(draft, "Reader", "org.reader", "https://medium.com/x", 3,
                               ArticleReadingEnd::paywall, libraryDate(1'772'700'000.25));
}

class CaptureLibraryArticlesTest : public LibraryStoreFixture {
protected:
    std::filesystem::path page(const std::string& id) {
        return libraryFolder() / "Articles" / (test::lower(id) + ".png");
    }
};

TEST_F(CaptureLibraryArticlesTest, SavesAndReadsBackTheWholeRecord) {
    auto& opened = open();
    auto changes = opened.changes();
    const auto article = sampleArticle();
    const auto item = wait(opened.addArticle(screenshot(), article));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::added({item.id}));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({item.id}));
    EXPECT_EQ(wait(opened.article(test::lower(item.id))), article);
    EXPECT_EQ(*fetch<std::string>("SELECT source_key || '|' || published || '|' || word_count || "
                                  "'|' || left_out_count || '|' || reading_end FROM article"),
              "medium|May 1|4|1|paywall");

    auto reviewed = article;
    reviewed.revision = 2;
    reviewed.end = ArticleReadingEnd::stoppedByUser;
    wait(opened.setArticle(reviewed, item.id));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({item.id}));
    EXPECT_EQ(wait(opened.article(item.id)), reviewed);
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM article"), 1);
    EXPECT_EQ(wait(opened.articleItemIDs()), (std::vector<std::string>{item.id}));
    EXPECT_EQ(wait(opened.articleSummaries({item.id, item.id})),
              (std::map<std::string, LibraryArticleSummary>{{item.id, {"Reader", "Hello", 4}}}));
}

TEST_F(CaptureLibraryArticlesTest, RefusesUnknownItemsAndDraftsThatCannotBeWritten) {
    auto& opened = open();
    const std::string unknown = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    auto changes = opened.changes();
    expectVornError([&] { wait(opened.setArticle(sampleArticle(), unknown)); },
                    VornError::Code::notFound, "No library item with id " + unknown);
    expectVornError(
        [&] {
            wait(opened.setArticlePage({1, 2}, unknown));
        },
        VornError::Code::notFound, "No library item with id " + unknown);
    auto broken = sampleArticle();
    broken.draft.blocks[0].confidence = std::numeric_limits<double>::quiet_NaN();
    const auto item = wait(opened.add(screenshot()));
    expectVornError([&] { wait(opened.setArticle(broken, item.id)); },
                    VornError::Code::internalError, "The article's blocks could not be encoded");
    expectVornError([&] { wait(opened.addArticle(screenshot(), broken)); },
                    VornError::Code::internalError, "The article's blocks could not be encoded");
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM item"), 1);
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM article"), 0);
    EXPECT_EQ(*wait(changes.next()), LibraryChange::added({item.id}));
}

TEST_F(CaptureLibraryArticlesTest, HandBrokenRowsFailTheReadButKeepTheSummary) {
    auto& opened = open();
    const auto item = wait(opened.addArticle(screenshot(), sampleArticle()));
    sql("UPDATE article SET reading_end = 'sideways'");
    EXPECT_EQ(wait(opened.article(item.id))->end, ArticleReadingEnd::endOfArticle);
    for (const auto* json : {"'{\"title\":\"x\"}'", "'{not json'", "X'00FF'", "'[]'"}) {
        SCOPED_TRACE(json);
        sql(std::string("UPDATE article SET blocks_json = ") + json);
        expectVornError([&] { wait(opened.article(item.id)); }, VornError::Code::ioError,
                        "The article's blocks could not be read");
        EXPECT_EQ(wait(opened.articleSummaries({item.id})).size(), 1u);
    }
}

TEST_F(CaptureLibraryArticlesTest, KeepsOnePageImagePerItem) {
    auto& opened = open();
    const auto item = wait(opened.add(screenshot()));
    EXPECT_EQ(opened.articlePageURL(item.id), std::nullopt);
    wait(opened.setArticlePage({1, 2, 3}, item.id));
    wait(opened.setArticlePage({4, 5}, item.id));
    EXPECT_EQ(opened.articlePageURL(item.id), page(item.id));
    EXPECT_EQ(test::contents(page(item.id)), "\x04\x05");
    EXPECT_EQ(test::permissionsOf(page(item.id).parent_path()), 0700u);
    opened.removeArticlePages({item.id, "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"});
    opened.removeArticlePages({});
    EXPECT_EQ(opened.articlePageURL(item.id), std::nullopt);
    wait(opened.setArticlePage({1}, item.id));
    wait(opened.deleteItems({item.id}));
    EXPECT_FALSE(std::filesystem::exists(page(item.id)));
}

TEST_F(CaptureLibraryArticlesTest, RemovesOnlyOldPagesThatNoItemOwns) {
    auto& opened = open();
    const Date now = std::chrono::system_clock::now();
    EXPECT_EQ(wait(opened.removeOrphanedArticlePages(600, now)), 0);
    const auto item = wait(opened.add(screenshot()));
    wait(opened.setArticlePage({1}, item.id));
    const auto folder = libraryFolder() / "Articles";
    for (const auto* name : {"orphan-old.png", "orphan-new.png", "UPPER.PNG", "notes.txt"})
        std::ofstream(folder / name) << "x";
    const auto age = [&](const char* name, std::chrono::seconds seconds) {
        std::filesystem::last_write_time(folder / name,
                                         std::filesystem::file_time_type::clock::now() - seconds);
    };
    age("orphan-old.png", std::chrono::seconds(10'000));
    age("UPPER.PNG", std::chrono::seconds(10'000));
    age("notes.txt", std::chrono::seconds(10'000));
    std::filesystem::last_write_time(page(item.id), std::filesystem::file_time_type::clock::now() -
                                                        std::chrono::seconds(10'000));
    EXPECT_EQ(wait(opened.removeOrphanedArticlePages(600, now)), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "orphan-old.png"));
    for (const auto* kept : {"orphan-new.png", "UPPER.PNG", "notes.txt"})
        EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
    EXPECT_TRUE(std::filesystem::exists(page(item.id)));
}

} // namespace
} // namespace vorn
