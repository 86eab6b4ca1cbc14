#include "VornCore/Article/ArticleRecord.hpp"

#include "VornCore/Article/ArticleReviewPolicy.hpp"
#include "VornCore/DecodeFailure.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Kind = ArticleBlockKind;
using State = ArticleBlockState;

ArticleDraft sampleDraft() {
    ArticleDraft draft{.source = ArticleSource::medium(), .rulesVersion = 2};
    draft.blocks = {
        ArticleBlock::make(0, Kind::title, State::keep, {}, 1, {0, 0, 100, 40}, "Hello"),
        ArticleBlock::make(1, Kind::image, State::keep, {}, 1, {0, 40, 100, 200}, ""),
        ArticleBlock::make(2, Kind::paragraph, State::keep, {}, 1, {0, 240, 100, 60},
                           "Three body words"),
        ArticleBlock::make(3, Kind::promo, State::leaveOut,
                           ArticleReason{ArticleReason::Code::promo}, 1, {0, 300, 100, 60},
                           "Get the app"),
    };
    return draft;
}

TEST(ArticleRecordTest, MakesTheFirstRecordOfAReading) {
    auto draft = sampleDraft();
    draft.title = "Hello";
    draft.readMethod = ArticleReadMethod::screen;
    auto record = ArticleRecord::make(draft, "Safari", "com.apple.safari", "https://medium.com/x",
                                      3, ArticleReadingEnd::maxScreens,
                                      Date(std::chrono::seconds(1'000'000'000)));
    EXPECT_EQ(record.revision, 1);
    EXPECT_EQ(record.title, "Hello");
    EXPECT_EQ(record.byline, std::nullopt);
    EXPECT_EQ(record.markdown, "# Hello\n\nThree body words\n"); // no picture without a name
    EXPECT_EQ(record.plainText, "Hello\n\nThree body words");
    EXPECT_EQ(record.wordCount(), 4);
    EXPECT_EQ(record.leftOutCount(), 1);
    EXPECT_EQ(record.unsureCount(), 0);
    EXPECT_EQ(record.readMethod(), ArticleReadMethod::screen);

    record.draft.setState(State::unsure, 3);
    EXPECT_EQ(record.leftOutCount(), 0);
    EXPECT_EQ(record.unsureCount(), 1);
    EXPECT_EQ(record.wordCount(), 7);
    EXPECT_EQ(record.plainText, "Hello\n\nThree body words"); // as made
    record.setReadMethod(ArticleReadMethod::accessibility);
    EXPECT_EQ(record.draft.readMethod, ArticleReadMethod::accessibility);
}

TEST(ArticleRecordTest, SharesMarkdownWithoutLocalPictures) {
    ArticleRecord record{.draft = sampleDraft(),
                         .markdown = "# Hello\n\n![Image 1](image-1.png)\n\nBody\n"};
    EXPECT_EQ(record.shareableMarkdown(), "# Hello\n\nBody\n");
}

TEST(ArticleRecordTest, RoundTripsAndRefusesMalformedRecordsNamingThePath) {
    const auto record = ArticleRecord::make(sampleDraft(), std::nullopt, "com.example",
                                            std::nullopt, 2, ArticleReadingEnd::couldNotScroll,
                                            Date(std::chrono::milliseconds(1'700'000'000'250)));
    const auto json = record.toJSON();
    EXPECT_FALSE(json.contains("sourceApp"));
    EXPECT_EQ(json["end"], "could_not_scroll");
    EXPECT_DOUBLE_EQ(json["savedAt"].get<double>(), 1'700'000'000.25 - 978'307'200);
    EXPECT_EQ(roundTrip(record), record);

    auto without = [&](const char* key) {
        auto copy = json;
        copy.erase(key);
        return copy.dump();
    };
    auto with = [&](const char* key, nlohmann::ordered_json value) {
        auto copy = json;
        copy[key] = std::move(value);
        return copy.dump();
    };
    const std::pair<std::string, std::string> cases[] = {
        {without("screens"), "$.screens is missing"},
        {without("markdown"), "$.markdown is missing"},
        {without("savedAt"), "$.savedAt is missing"},
        {with("end", "couldNotScroll"), R"($.end has an unknown value "couldNotScroll")"},
        {with("revision", "1"), "$.revision must be a whole number"},
        {with("draft", {{"source", 1}}), "$.draft.source must be an object"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeFailure<ArticleRecord>(text), message);
    }
    EXPECT_EQ(decodeJSONText<ArticleRecord>(without("sourceApp")).sourceApp, std::nullopt);
}

TEST(ArticleRecordTest, NamesReadingEndsByRawValue) {
    EXPECT_EQ(articleReadingEndFromRawValue("could_not_scroll"), ArticleReadingEnd::couldNotScroll);
    EXPECT_EQ(articleReadingEndFromRawValue("couldNotScroll"), std::nullopt);
    EXPECT_EQ(allArticleReadingEnds().size(), 6u);
    EXPECT_EQ(articleReadingEnd(ArticleStop::Kind::comments), ArticleReadingEnd::comments);
    EXPECT_EQ(articleReadingEnd(ArticleStop::Kind::paywall), ArticleReadingEnd::paywall);
    EXPECT_EQ(articleMaximumScreensDefault, 30);
}

TEST(ArticleReviewPolicyTest, ReviewsWhenUnsureOrMuchWasLeftOut) {
    auto draftWithShare = [](double leftOutHeight, int unsure) {
        ArticleDraft draft{.source = ArticleSource::generic(), .rulesVersion = 2};
        draft.blocks.push_back(ArticleBlock::make(0, Kind::promo, State::leaveOut, {}, 1,
                                                  {0, 0, 1, leftOutHeight}, "x"));
        draft.blocks.push_back(ArticleBlock::make(1, Kind::paragraph, State::keep, {}, 1,
                                                  {0, 0, 1, 100 - leftOutHeight}, "y"));
        for (int i = 0; i < unsure; ++i)
            draft.blocks.push_back(
                ArticleBlock::make(2 + i, Kind::paragraph, State::unsure, {}, 1, {}, "z"));
        return draft;
    };
    using P = ArticleReviewPolicy;
    EXPECT_TRUE(shouldReview(P::whenUnsure, draftWithShare(0, 1)));
    EXPECT_FALSE(shouldReview(P::whenUnsure, draftWithShare(30, 0)));
    EXPECT_TRUE(shouldReview(P::whenUnsure, draftWithShare(31, 0)));
    EXPECT_TRUE(shouldReview(P::always, ArticleDraft{}));
    EXPECT_FALSE(shouldReview(P::never, draftWithShare(90, 5)));

    EXPECT_EQ(articleReviewPolicySetting("when_unsure"), P::whenUnsure);
    EXPECT_EQ(articleReviewPolicySetting("never"), P::never);
    EXPECT_EQ(articleReviewPolicySetting("sometimes"), P::whenUnsure);
    EXPECT_EQ(articleReviewPolicySetting(std::nullopt), P::whenUnsure);
    EXPECT_EQ(rawValue(P::whenUnsure), "when_unsure");
    EXPECT_EQ(allArticleReviewPolicies().size(), 3u);
}

} // namespace
} // namespace vorn
