#include "VornLibrary/LibraryQuery.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(LibraryQueryTest, DefaultsToTheNewestHundredOfEverything) {
    const LibraryQuery query;
    EXPECT_EQ(query.text, std::nullopt);
    EXPECT_TRUE(query.kinds.empty());
    EXPECT_EQ(query.sort, LibrarySort::relevance);
    EXPECT_EQ(query.matching, LibraryTextMatching::allWords);
    EXPECT_EQ(query.limit, 100);
    EXPECT_EQ(query.offset, 0);
    EXPECT_FALSE(query.searchesRedactedText);
    // Out-of-range windows are kept as given; the search clamps them.
    EXPECT_EQ((LibraryQuery{.limit = 5000, .offset = -3}.limit), 5000);
}

TEST(LibraryQueryTest, CodesSortsAndMatchingsByCaseName) {
    for (const auto sort : allLibrarySorts)
        EXPECT_EQ(librarySortFromRawValue(rawValue(sort)), sort);
    for (const auto matching : allLibraryTextMatchings)
        EXPECT_EQ(libraryTextMatchingFromRawValue(rawValue(matching)), matching);
    EXPECT_EQ(rawValue(LibraryTextMatching::anyWord), "anyWord");
    EXPECT_EQ(librarySortFromRawValue("Newest"), std::nullopt);
    EXPECT_EQ(libraryTextMatchingFromRawValue("any_word"), std::nullopt);
    test::expectVornError([] { JSONReader(nlohmann::ordered_json("best")).as<LibrarySort>(); },
                          VornError::Code::invalidArgument, "$ has an unknown value \"best\"");
}

TEST(LibraryQueryTest, CodesASnippetAsTextAndRanges) {
    const LibrarySnippet snippet{"total due", {{0, 3}, {10, 14}}};
    const auto json = snippet.toJSON();
    EXPECT_EQ(json.dump(), R"({"text":"total due","highlights":[[0,3],[10,14]]})");
    EXPECT_EQ(JSONReader(json).as<LibrarySnippet>(), snippet);
    EXPECT_EQ(std::hash<LibrarySnippet>{}(snippet),
              std::hash<LibrarySnippet>{}(LibrarySnippet{"total due", {{0, 3}, {10, 14}}}));
}

TEST(LibraryQueryTest, RefusesMalformedSnippets) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"highlights":[]})", "$.text is missing"},
        {R"({"text":"a"})", "$.highlights is missing"},
        {R"({"text":1,"highlights":[]})", "$.text must be a string"},
        {R"({"text":"a","highlights":[[3,1]]})", "has a lower bound greater than its upper bound"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        try {
            JSONReader(parseJSONText(json)).as<LibrarySnippet>();
            ADD_FAILURE() << "decoded without an error";
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
            EXPECT_NE(error.message().find(message), std::string::npos) << error.message();
        }
    }
}

TEST(LibraryQueryTest, ListsAPagesItemsInHitOrder) {
    const LibrarySearchPage page{.hits = {{.item = {.id = "B"}}, {.item = {.id = "A"}}},
                                 .totalCount = 7};
    ASSERT_EQ(page.items().size(), 2u);
    EXPECT_EQ(page.items()[0].id, "B");
    EXPECT_EQ(page.items()[1].id, "A");
}

} // namespace
} // namespace vorn
