#include "VornCore/Article/ArticleDraft.hpp"

#include "VornCore/DecodeFailure.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Code = ArticleReason::Code;
using Group = ArticleReason::Group;
using Kind = ArticleBlockKind;
using State = ArticleBlockState;

ArticleBlock block(std::int64_t id, State state, std::optional<ArticleReason> reason = {},
                   std::string text = "word", Kind kind = Kind::paragraph, double height = 10) {
    return ArticleBlock::make(id, kind, state, std::move(reason), 0.8, {0, 0, 100, height},
                              std::move(text));
}

ArticleDraft draftOf(std::vector<ArticleBlock> blocks) {
    return {.source = ArticleSource::generic(), .blocks = std::move(blocks), .rulesVersion = 2};
}

TEST(ArticleDraftTest, AnEmptyDraftCountsNothing) {
    const auto draft = draftOf({});
    EXPECT_TRUE(draft.keptBlocks().empty());
    EXPECT_TRUE(draft.leftOutBlocks().empty());
    EXPECT_EQ(draft.unsureCount(), 0);
    EXPECT_EQ(draft.leftOutShare(), 0);
    EXPECT_EQ(draft.keptWordCount(), 0);
    EXPECT_TRUE(draft.leftOutTally().empty());
    EXPECT_TRUE(draft.leftOutSummary().empty());
    EXPECT_EQ(draft.leftOutLine(), std::nullopt);
    EXPECT_EQ(draft.statusLine(), "0 blocks left out");
}

TEST(ArticleDraftTest, CountsUnsureBlocksAsKeptAndFlagged) {
    const auto draft = draftOf({
        block(0, State::keep, {}, " two\u00A0words \n"),
        block(1, State::unsure, ArticleReason{Code::unsure}, "three more words"),
        block(2, State::keep, {}, "pictures say nothing", Kind::image),
        block(3, State::keep, {}, "a caption", Kind::caption),
        block(4, State::leaveOut, ArticleReason{Code::promo}, "left out words"),
        block(5, State::keep, {}, "   "),
    });
    EXPECT_EQ(draft.keptBlocks().size(), 5u);
    EXPECT_EQ(draft.unsureCount(), 1);
    EXPECT_EQ(draft.keptWordCount(), 2 + 3 + 2);
    EXPECT_EQ(draft.flaggedBlockIDs(), (std::vector<std::int64_t>{1, 4}));
    EXPECT_EQ(draft.statusLine(), "1 blocks left out \u00B7 1 unsure");
}

TEST(ArticleDraftTest, MeasuresTheLeftOutShareOfBlockHeights) {
    auto draft = draftOf({block(0, State::leaveOut, {}, "a", Kind::promo, 100),
                          block(1, State::keep, {}, "b", Kind::paragraph, 300),
                          block(2, State::leaveOut, {}, "c", Kind::promo, -50)});
    EXPECT_DOUBLE_EQ(draft.leftOutShare(), 0.25);
    for (auto& b : draft.blocks) b.rect.height = 0;
    EXPECT_EQ(draft.leftOutShare(), 0);
}

TEST(ArticleDraftTest, TalliesAndSummarisesLeftOutBlocksByReason) {
    const auto draft = draftOf({
        block(0, State::leaveOut, ArticleReason{Code::label, "A"}),
        block(1, State::leaveOut, ArticleReason{Code::promo, "one"}),
        block(2, State::leaveOut, ArticleReason{Code::label, "A"}),
        block(3, State::leaveOut, ArticleReason{Code::subscribeBox}),
        block(4, State::leaveOut, ArticleReason{Code::label, "B"}),
        block(5, State::leaveOut, ArticleReason{Code::promo, "two"}),
        block(6, State::leaveOut, ArticleReason{Code::paywall, "first"}),
        block(7, State::leaveOut, ArticleReason{Code::paywall, "second"}),
        block(8, State::leaveOut), // no reason: counted only in the status line
        block(9, State::unsure, ArticleReason{Code::promo}),
        block(10, State::leaveOut, ArticleReason{Code::comments}),
    });
    EXPECT_EQ(draft.leftOutTally(),
              (std::map<Group, long long>{{Group::sponsored, 3}, {Group::promo, 3}}));
    EXPECT_EQ(draft.leftOutLine(), "Left out: 3 sponsored \u00B7 3 promos");
    using RC = ArticleDraft::ReasonCount;
    const std::vector<RC> summary{
        {{Code::label, "A"}, 2},       {{Code::promo}, 2},
        {{Code::subscribeBox}, 1},     {{Code::label, "B"}, 1},
        {{Code::paywall, "first"}, 1}, {{Code::comments}, 1},
    };
    EXPECT_EQ(draft.leftOutSummary(), summary);
    EXPECT_EQ(draft.statusLine(), "10 blocks left out \u00B7 1 unsure");
}

TEST(ArticleDraftTest, ChangesStatesButNeverSuggestions) {
    auto draft = draftOf({block(7, State::leaveOut, ArticleReason{Code::promo}),
                          block(7, State::keep), block(8, State::unsure)});
    const auto before = draft;
    draft.setState(State::keep, 99);
    EXPECT_EQ(draft, before);

    draft.setState(State::keep, 7);
    EXPECT_EQ(draft.blocks[0].state, State::keep);
    EXPECT_EQ(draft.blocks[1].state, State::keep);
    EXPECT_EQ(draft.flaggedBlockIDs(), (std::vector<std::int64_t>{7, 8}));

    draft.keepEverything();
    EXPECT_EQ(draft.unsureCount(), 0);
    draft.resetToSuggested();
    EXPECT_EQ(draft, before);
}

TEST(ArticleDraftTest, RoundTripsItsJSONForm) {
    ArticleDraft draft = draftOf({block(0, State::keep, {}, "Title", Kind::title),
                                  block(1, State::leaveOut, ArticleReason{Code::shareRow})});
    EXPECT_EQ(roundTrip(draft), draft);
    draft.title = "Title";
    draft.byline = "By Ada";
    draft.published = "3 May";
    draft.stop = ArticleStop{ArticleStop::Kind::paywall, "Subscribe to continue", 812.5, true};
    draft.imageSize = {1280, 4000};
    draft.readMethod = ArticleReadMethod::screen;
    draft.source = {"generic", "www.example.com", "example.com"};
    EXPECT_EQ(roundTrip(draft), draft);
    EXPECT_EQ(draft.stop->message(), "Stopped at the paywall");
}

TEST(ArticleDraftTest, ReadsStoredDraftsStrictly) {
    const std::string source = R"("source":{"packID":"generic","key":"k","displayName":"d"})";
    const std::string size = R"("imageSize":{"width":0,"height":0})";
    const auto minimal = decodeJSONText<ArticleDraft>("{" + source + R"(,"blocks":[],)" + size +
                                                      R"(,"rulesVersion":2,"title":null})");
    EXPECT_EQ(minimal.title, std::nullopt);
    EXPECT_EQ(minimal.stop, std::nullopt);
    EXPECT_EQ(minimal.readMethod, std::nullopt);
    const auto stopped = decodeJSONText<ArticleDraft>(
        "{" + source + R"(,"blocks":[],)" + size +
        R"(,"rulesVersion":2,"stop":{"kind":"end_of_article","marker":"Related","y":3,)"
        R"("beforeContent":false}})");
    EXPECT_EQ(stopped.stop->kind, ArticleStop::Kind::endOfArticle);

    const std::pair<std::string, std::string> cases[] = {
        {"{" + source + R"(,"blocks":[],)" + size + "}", "$.rulesVersion is missing"},
        {"{" + source + R"(,)" + size + R"(,"rulesVersion":2})", "$.blocks is missing"},
        {R"({"blocks":[],)" + size + R"(,"rulesVersion":2})", "$.source is missing"},
        {"{" + source + R"(,"blocks":[],"rulesVersion":2})", "$.imageSize is missing"},
        {R"({"source":{"packID":"generic","key":"k"},"blocks":[],)" + size +
             R"(,"rulesVersion":2})",
         "$.source.displayName is missing"},
        {"{" + source + R"(,"blocks":[],)" + size + R"(,"rulesVersion":2,"readMethod":"ocr"})",
         R"($.readMethod has an unknown value "ocr")"},
        {"{" + source + R"(,"blocks":[],)" + size +
             R"(,"rulesVersion":2,"stop":{"kind":"ads","marker":"","y":0,"beforeContent":false}})",
         R"($.stop.kind has an unknown value "ads")"},
        {"{" + source + R"(,"blocks":[],)" + size +
             R"(,"rulesVersion":2,"stop":{"kind":"paywall","marker":"","y":0}})",
         "$.stop.beforeContent is missing"},
        {"{" + source + R"(,"blocks":[{"id":0}],)" + size + R"(,"rulesVersion":2})",
         "$.blocks[0].kind is missing"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<ArticleDraft>(json), message);
    }
}

} // namespace
} // namespace vorn
