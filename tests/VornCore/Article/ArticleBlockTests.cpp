#include "VornCore/Article/ArticleBlock.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Code = ArticleReason::Code;
using Group = ArticleReason::Group;
using Kind = ArticleBlockKind;
using State = ArticleBlockState;

ArticleReason r(Code code, std::optional<std::string> detail = std::nullopt) {
    return {code, std::move(detail)};
}

TEST(ArticleReasonTest, GivesEachCodeItsChipAndGroup) {
    struct Case {
        ArticleReason reason;
        std::string chip;
        std::optional<Group> group;
    };
    const Case cases[] = {
        {r(Code::label, "Advertisement"), "Labelled \u201cAdvertisement\u201d", Group::sponsored},
        {r(Code::label, std::nullopt), "Labelled \u201cSponsored\u201d", Group::sponsored},
        {r(Code::label, ""), "Labelled \u201c\u201d", Group::sponsored},
        {r(Code::subscribeBox), "Subscribe box", Group::promo},
        {r(Code::promo, "Get the app"), "Promo", Group::promo},
        {r(Code::stickyHeader), "Sticky header", Group::stickyHeader},
        {r(Code::stickyFooter), "Sticky footer", Group::stickyFooter},
        {r(Code::floating), "Floating button", Group::promo},
        {r(Code::shareRow), "Share row", Group::shareRow},
        {r(Code::comments), "Comments", std::nullopt},
        {r(Code::endOfArticle), "End of article", std::nullopt},
        {r(Code::paywall), "Paywall", std::nullopt},
        {r(Code::offColumn), "Sidebar", Group::sidebar},
        {r(Code::unsure), "Unsure \u00B7 kept", std::nullopt},
        {r(Code::personalRule, "x"), "Your rule", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.reason.code));
        EXPECT_EQ(c.reason.chip(), c.chip);
        EXPECT_EQ(c.reason.group(), c.group);
    }
    EXPECT_EQ(ArticleReason::allCodes().size(), 13u);
}

TEST(ArticleReasonTest, WritesGroupPhrasesAndTheLeftOutLine) {
    EXPECT_EQ(ArticleReason::phrase(Group::sponsored, 1), "1 sponsored");
    EXPECT_EQ(ArticleReason::phrase(Group::sponsored, 4), "4 sponsored");
    EXPECT_EQ(ArticleReason::phrase(Group::promo, 1), "1 promo");
    EXPECT_EQ(ArticleReason::phrase(Group::promo, 3), "3 promos");
    EXPECT_EQ(ArticleReason::phrase(Group::stickyHeader, 2), "2 sticky headers");
    EXPECT_EQ(ArticleReason::phrase(Group::stickyFooter, 1), "1 sticky footer");
    EXPECT_EQ(ArticleReason::phrase(Group::shareRow, 0), "0 share rows");
    EXPECT_EQ(ArticleReason::phrase(Group::sidebar, 1), "1 sidebar");

    EXPECT_EQ(ArticleReason::line({{Group::sidebar, 1}, {Group::promo, 2}}),
              "Left out: 2 promos \u00B7 1 sidebar");
    EXPECT_EQ(ArticleReason::line({{Group::sidebar, 0}, {Group::promo, -2}}), std::nullopt);
    EXPECT_EQ(ArticleReason::line({}), std::nullopt);
}

TEST(ArticleBlockTest, MapsEveryClosedSetToItsRawValues) {
    const std::pair<Kind, std::string_view> kinds[] = {
        {Kind::title, "title"},
        {Kind::shareRow, "share_row"},
        {Kind::stickyChrome, "sticky_chrome"},
        {Kind::endMarker, "end_marker"},
        {Kind::paywall, "paywall"},
    };
    for (const auto& [kind, raw] : kinds) {
        EXPECT_EQ(rawValue(kind), raw);
        EXPECT_EQ(articleBlockKindFromRawValue(raw), kind);
    }
    EXPECT_EQ(rawValue(State::leaveOut), "leave_out");
    EXPECT_EQ(rawValue(Code::endOfArticle), "end_of_article");
    EXPECT_EQ(rawValue(Code::offColumn), "off_column");
    EXPECT_EQ(articleBlockKindFromRawValue("Title"), std::nullopt);
    EXPECT_EQ(articleBlockStateFromRawValue("leaveOut"), std::nullopt);
    EXPECT_EQ(articleReasonCodeFromRawValue("personal_rule"), Code::personalRule);
    EXPECT_EQ(articleReasonGroupFromRawValue("sticky_footer"), Group::stickyFooter);

    ASSERT_EQ(allArticleBlockKinds().size(), 17u);
    for (std::size_t i = 0; i < allArticleBlockKinds().size(); ++i)
        EXPECT_EQ(isJunk(allArticleBlockKinds()[i]), i >= 10) << i;
    EXPECT_TRUE(isKept(State::unsure));
    EXPECT_FALSE(isKept(State::leaveOut));
}

TEST(ArticleBlockTest, ChangesOnlyTheStateWhenKeptOrLeftOut) {
    auto block = ArticleBlock::make(0, Kind::paragraph, State::unsure, ArticleReason{Code::unsure},
                                    0.5, {}, "text");
    block.setKeep(true);
    EXPECT_EQ(block.state, State::unsure);
    block.setKeep(false);
    EXPECT_EQ(block.state, State::leaveOut);
    EXPECT_FALSE(block.keep());
    EXPECT_EQ(block.suggestedState, State::unsure);

    auto leftOut =
        ArticleBlock::make(1, Kind::promo, State::leaveOut, std::nullopt, 0.9, {}, "Promo");
    EXPECT_EQ(leftOut.suggestedState, State::leaveOut);
    EXPECT_TRUE(leftOut.isFlagged());
    leftOut.setKeep(true);
    EXPECT_EQ(leftOut.state, State::keep);
    EXPECT_TRUE(leftOut.isFlagged()); // the reader's doubt stays visible

    EXPECT_FALSE(ArticleBlock::make(2, Kind::paragraph, State::keep, {}, 1, {}, "").isFlagged());
}

TEST(ArticleBlockTest, TakesTheFirstLineAtLoneLineFeedsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"\n\nA\nB", "A"},   {"", ""},
        {"\n\n", ""},        {"A\r\nB", "A\r\nB"},
        {"A\rB\nC", "A\rB"}, {"  spaced  \nnext", "  spaced  "},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ArticleBlock::make(0, Kind::paragraph, State::keep, {}, 1, {}, text).firstLine(),
                  line);
    }
}

TEST(ArticleBlockTest, WritesOnlyPresentOptionalKeysAndReadsItBack) {
    const auto bare = ArticleBlock::make(3, Kind::paragraph, State::keep, std::nullopt, 0.75,
                                         {1, 2, 300, 40}, "Body");
    const auto json = bare.toJSON();
    for (const char* key : {"reason", "headingLevel", "markdown", "sourceURL"})
        EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_EQ(json.dump(), R"({"id":3,"kind":"paragraph","state":"keep","suggestedState":"keep",)"
                           R"("confidence":0.75,"rect":{"x":1.0,"y":2.0,"width":300.0,)"
                           R"("height":40.0},"text":"Body"})");
    EXPECT_EQ(roundTrip(bare), bare);

    auto full = ArticleBlock::make(4, Kind::heading, State::leaveOut,
                                   ArticleReason{Code::label, "Advertisement"}, 1, {}, "H", 3);
    full.state = State::keep;
    full.markdown = "### H";
    full.sourceURL = "https://example.com/p.png";
    EXPECT_EQ(roundTrip(full), full);
}

TEST(ArticleBlockTest, RefusesMalformedBlocksNamingThePath) {
    const std::string rest =
        R"("confidence":1,"rect":{"x":0,"y":0,"width":0,"height":0},"text":"t")";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"id":1,"kind":"banner","state":"keep","suggestedState":"keep",)" + rest + "}",
         R"($.kind has an unknown value "banner")"},
        {R"({"id":1,"kind":"title","state":"keep",)" + rest + "}", "$.suggestedState is missing"},
        {R"({"id":1,"kind":"title","state":"keep","suggestedState":"keep",)"
         R"("reason":{"detail":"x"},)" +
             rest + "}",
         "$.reason.code is missing"},
        {R"({"id":1,"kind":"title","state":"keep","suggestedState":"keep",)"
         R"("reason":{"code":"sponsored"},)" +
             rest + "}",
         R"($.reason.code has an unknown value "sponsored")"},
        {R"({"id":1,"kind":"title","state":"keep","suggestedState":"keep","confidence":1,)"
         R"("rect":{"x":0,"y":0,"width":0},"text":"t"})",
         "$.rect.height is missing"},
        {R"({"id":"1","kind":"title","state":"keep","suggestedState":"keep",)" + rest + "}",
         "$.id must be a whole number"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<ArticleBlock>(json), message);
    }
}

TEST(ArticleBlockTest, ReadsNullOptionalsAsAbsentAndIgnoresUnknownKeys) {
    const auto block = decodeJSONText<ArticleBlock>(
        R"({"id":1,"kind":"quote","state":"unsure","suggestedState":"keep","reason":null,)"
        R"("headingLevel":null,"confidence":0.5,"rect":{"x":0,"y":0,"width":1,"height":2},)"
        R"("text":"q","later":true})");
    EXPECT_EQ(block.reason, std::nullopt);
    EXPECT_EQ(block.headingLevel, std::nullopt);
    EXPECT_EQ(block.state, State::unsure);
}

struct ArticleBlockSamples {
    using Value = ArticleBlock;
    static std::vector<ArticleBlock> distinct() {
        const auto base = ArticleBlock::make(1, Kind::paragraph, State::keep, std::nullopt, 0.5,
                                             {0, 0, 10, 10}, "a");
        std::vector<ArticleBlock> out(12, base);
        out[1].id = 2;
        out[2].kind = Kind::quote;
        out[3].state = State::unsure;
        out[4].suggestedState = State::leaveOut;
        out[5].reason = ArticleReason{Code::promo};
        out[6].reason = ArticleReason{Code::promo, "x"};
        out[7].confidence = 0.6;
        out[8].rect.height = 11;
        out[9].text = "b";
        out[10].headingLevel = 2;
        out[11].markdown = "a";
        out.push_back(base);
        out.back().sourceURL = "u";
        return out;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ArticleBlock, ValueSemanticsTest, ArticleBlockSamples);

} // namespace
} // namespace vorn
