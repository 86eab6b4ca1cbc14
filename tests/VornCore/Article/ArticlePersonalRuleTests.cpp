#include "VornCore/Article/ArticlePersonalRule.hpp"

#include "VornCore/Article/ArticleStoredDate.hpp"
#include "VornCore/DecodeFailure.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Action = ArticlePersonalRule::Action;
using Kind = ArticleBlockKind;
using State = ArticleBlockState;

Date at(double seconds) { return Date(std::chrono::seconds(static_cast<long long>(seconds))); }

ArticleBlock blockWith(std::string text, State state = State::keep) {
    return ArticleBlock::make(0, Kind::paragraph, state, std::nullopt, 0.7, {}, std::move(text));
}

ArticlePersonalRule rule(std::string example, Action action, Date createdAt,
                         std::string sourceKey = "example.com") {
    return ArticlePersonalRule::make("00000000-0000-4000-8000-000000000000", std::move(sourceKey),
                                     "example.com", std::move(example), action, createdAt);
}

TEST(ArticleRuleMatcherTest, NormalisesToFoldedWordsWithDigitRunsAsHashes) {
    const std::pair<std::string, std::string> cases[] = {
        {"Sponsored \u2014 CONTENT!", "sponsored content"},
        {"sponsored content", "sponsored content"},
        {"R\u00E9sum\u00E9, weekly", "resume weekly"},
        {"Page 12 of 30", "page # of #"},
        {"2024-01-05", "# # #"},
        {"abc123def", "abc#def"},
        {"1,000", "# #"},
        {"\u2014 \u00B7 \u2014", ""},
        {"\uFF33\uFF28\uFF2F\uFF35\uFF34", "shout"}, // full-width letters
        {"  \u201CQuoted\u201D  words ", "quoted words"},
    };
    for (const auto& [text, normalised] : cases)
        EXPECT_EQ(ArticleRuleMatcher::normalize(text), normalised) << text;
}

TEST(ArticleRuleMatcherTest, MatchesWholeLinesOfTheSameSourceExactlyOrNearly) {
    const std::string fifty(50, 'a');
    auto edited = [&](std::size_t edits) {
        std::string line = fifty;
        for (std::size_t i = 0; i < edits; ++i) line[i * 2] = 'b';
        return line;
    };
    struct Case {
        std::string line;
        std::string example;
        bool matches;
    };
    const Case cases[] = {
        {"Read more: Sponsored", "read more sponsored", true},
        {"abcdefg", "abcdefh", false},    // 7 characters: only equal lines match
        {"abcdefgh", "abcdefgi", false},  // 8: one edit is 0.875
        {"abcdefghi", "abcdefghj", true}, // 9: one edit is 0.889
        {edited(6), fifty, true},
        {edited(7), fifty, false},
        {std::string(44, 'a'), fifty, true}, // 6 / 50 = 0.12
        {std::string(43, 'a'), fifty, false},
        {"Sponsored content today", "Sponsored", false}, // never a prefix
        {"\u2014 \u00B7 \u2014", "\u2014 \u00B7 \u2014", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " / " + c.example);
        const auto found = ArticleRuleMatcher::match(blockWith(c.line), "example.com",
                                                     {rule(c.example, Action::leaveOut, at(0))});
        EXPECT_EQ(found.has_value(), c.matches);
    }
    EXPECT_FALSE(ArticleRuleMatcher::match(blockWith("Sponsored"), "other.org",
                                           {rule("Sponsored", Action::leaveOut, at(0))}));
}

TEST(ArticleRuleMatcherTest, TheNewestCandidateDecidesAndTheEarliestAmongEquals) {
    const auto older = rule("Sponsored", Action::leaveOut, at(100));
    const auto newer = rule("Sponsored", Action::keep, at(200));
    const auto twin = rule("SPONSORED", Action::leaveOut, at(200));
    EXPECT_EQ(ArticleRuleMatcher::match(blockWith("sponsored"), "example.com", {older, newer}),
              newer);
    EXPECT_EQ(ArticleRuleMatcher::match(blockWith("sponsored"), "example.com", {newer, older}),
              newer);
    EXPECT_EQ(ArticleRuleMatcher::match(blockWith("sponsored"), "example.com", {twin, newer}),
              twin);
}

TEST(ArticlePersonalRuleTest, AppliesRulesToADraftAndCountsChangedBlocks) {
    ArticleDraft draft{.source = {"generic", "example.com", "example.com"},
                       .blocks = {blockWith("Sponsored\nby Acme"), blockWith("Body text"),
                                  blockWith("Get the app", State::leaveOut)},
                       .rulesVersion = 2};
    EXPECT_EQ(draft.apply({}), 0);
    const std::vector rules{rule("Sponsored", Action::leaveOut, at(1)),
                            rule("get the APP", Action::leaveOut, at(1))};
    EXPECT_EQ(draft.apply(rules), 1);
    for (const std::size_t i : {0u, 2u}) {
        EXPECT_EQ(draft.blocks[i].state, State::leaveOut);
        EXPECT_EQ(draft.blocks[i].suggestedState, State::leaveOut);
        EXPECT_EQ(draft.blocks[i].confidence, 1.0);
        EXPECT_EQ(draft.blocks[i].reason->code, ArticleReason::Code::personalRule);
    }
    EXPECT_EQ(draft.blocks[2].reason->detail, "get the APP");
    EXPECT_EQ(draft.blocks[1].reason, std::nullopt);
    ArticleDraft empty{.source = draft.source, .rulesVersion = 2};
    EXPECT_EQ(empty.apply(rules), 0);
}

TEST(ArticlePersonalRuleTest, IsMadeFromABlockAndWordsItsSummaryAndOffer) {
    const ArticleSource source{"generic", "www.example.com", "example.com"};
    const auto made = ArticlePersonalRule::make(blockWith("\n  Sponsored \u2014 X\nmore"), source,
                                                Action::leaveOut, at(5));
    EXPECT_EQ(made.id.size(), 36u);
    EXPECT_EQ(made.sourceKey, "www.example.com");
    EXPECT_EQ(made.example, "  Sponsored \u2014 X");
    EXPECT_EQ(made.pattern, "sponsored x");
    EXPECT_EQ(made.summary(), "Always leave out \u201c  Sponsored \u2014 X\u201d in example.com");
    EXPECT_EQ(rule("Keep me", Action::keep, at(0)).summary(),
              "Always keep \u201cKeep me\u201d in example.com");

    const std::string line48(48, 'x');
    EXPECT_EQ(ArticlePersonalRule::offer(blockWith(line48), source, Action::keep),
              "You kept \u201c" + line48 + "\u201d. Always keep blocks like this in example.com?");
    EXPECT_EQ(ArticlePersonalRule::offer(blockWith(line48 + "y"), source, Action::leaveOut),
              "You left out \u201c" + std::string(47, 'x') +
                  "\u2026\u201d. Always leave out blocks like this in example.com?");
    // A line that spells a placeholder stays as written.
    EXPECT_EQ(ArticlePersonalRule::offer(blockWith("{source}"), source, Action::keep),
              "You kept \u201c{source}\u201d. Always keep blocks like this in example.com?");
}

TEST(ArticlePersonalRuleTest, RoundTripsAndKeepsTheStoredPattern) {
    const auto original = rule("Sponsored", Action::leaveOut, at(1'700'000'000));
    const auto json = original.toJSON();
    EXPECT_DOUBLE_EQ(json["createdAt"].get<double>(), 1'700'000'000 - 978'307'200);
    EXPECT_EQ(json["action"], "leave_out");
    EXPECT_EQ(roundTrip(original), original);

    const auto stored = decodeJSONText<ArticlePersonalRule>(
        R"({"id":"6F9619FF-8B86-4011-B42D-00C04FC964FF","sourceKey":"k","sourceName":"n",)"
        R"("pattern":"something else","example":"Sponsored","action":"keep","createdAt":0.5})");
    EXPECT_EQ(stored.pattern, "something else");
    EXPECT_EQ(stored.createdAt, articleDateFromSeconds(0.5));

    const std::string rest = R"("sourceKey":"k","sourceName":"n","pattern":"p","example":"e",)";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"id":"6F9619FF-8B86-4011-B42D-00C04FC964FF",)" + rest +
             R"("action":"hide","createdAt":1})",
         R"($.action has an unknown value "hide")"},
        {R"({"id":"6F9619FF-8B86-4011-B42D-00C04FC964FF",)" + rest + R"("action":"keep"})",
         "$.createdAt is missing"},
        {R"({"id":"not-a-uuid",)" + rest + R"("action":"keep","createdAt":1})",
         "$.id is not a UUID"},
        {R"({"id":"6F9619FF-8B86-4011-B42D-00C04FC964FF",)" + rest +
             R"("action":"keep","createdAt":"today"})",
         "$.createdAt must be a number"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeFailure<ArticlePersonalRule>(text), message);
    }
    EXPECT_EQ(decodeFailure<std::vector<ArticlePersonalRule>>("[" + jsonFrom(original).dump() +
                                                              R"(,{"id":"x"}])"),
              "$[1].id is not a UUID");
}

} // namespace
} // namespace vorn
