#include "Support/ValueSemantics.hpp"
#include "VornVision/Sensitive/NeverRedactList.hpp"
#include "VornVision/Sensitive/RedactionRules.hpp"
#include "VornVision/Text/OCRHomoglyphs.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(NeverRedactListTest, BuildsNormalisedUniqueEntries) {
    const NeverRedactList list({"  Harbor   Team ", "HARBOR team", ""});
    EXPECT_EQ(list.entries(), std::vector<std::string>{"Harbor Team"});
    EXPECT_EQ(list.patterns(), (std::vector<std::vector<std::string>>{
                                   {"h", "a", "r", "b", "o", "r", " ", "t", "e", "a", "m"}}));
    EXPECT_EQ(NeverRedactList::normalize("\t a \n\u2003 b  "), "a b");
    EXPECT_EQ(NeverRedactList::key("  Harbor\tTEAM"), "harbor team");
}

TEST(NeverRedactListTest, WholeValueTest) {
    const NeverRedactList list({"Harbor Team"});
    EXPECT_TRUE(list.contains("harbor   team"));
    EXPECT_TRUE(list.isExempt("HARBOR TEAM"));
    EXPECT_FALSE(list.contains("Harbor Team Inc"));
    EXPECT_FALSE(NeverRedactList({" ", "\n"}).isExempt(""));
    EXPECT_FALSE(NeverRedactList().isExempt("anything"));
    EXPECT_TRUE(NeverRedactList().isEmpty());
}

TEST(NeverRedactListTest, CoveredRangesTolerateCaseWhitespaceAndLookAlikes) {
    const NeverRedactList list({"Harbor Team", "build-42"});
    EXPECT_EQ(list.coveredRanges("Call HARBOR    team now"),
              (std::vector<CharacterRange>{{5, 19}}));
    // Cyrillic Н, а and о in place of Latin letters, and an en dash for the hyphen.
    EXPECT_EQ(list.coveredRanges(OCRHomoglyphs::normalize("\u041D\u0430rb\u043Er Team")),
              (std::vector<CharacterRange>{{0, 11}}));
    EXPECT_EQ(list.coveredRanges(OCRHomoglyphs::normalize("see build\u201342 and build-42")),
              (std::vector<CharacterRange>{{4, 12}, {17, 25}}));
    EXPECT_TRUE(list.coveredRanges("HarborTeam").empty());
    EXPECT_TRUE(list.coveredRanges("Harbor Tea").empty());
    EXPECT_TRUE(list.coveredRanges("").empty());
    EXPECT_TRUE(NeverRedactList().coveredRanges("Harbor Team").empty());
}

TEST(RedactionRulesTest, AllAndWith) {
    EXPECT_EQ(RedactionRules::all().kinds.size(), 23u);
    EXPECT_EQ(RedactionRules::all(),
              (RedactionRules{
                  .kinds = SensitiveKindSet(allSensitiveKinds().begin(), allSensitiveKinds().end()),
                  .neverRedact = NeverRedactList(std::vector<std::string>{})}));
    const auto none = RedactionRules::all().with({});
    EXPECT_TRUE(none.kinds.empty());
    EXPECT_TRUE(none.neverRedact.isEmpty());
}

// The kinds are a set: listed in another order they are the same rules.
struct RedactionRulesSamples {
    using Value = RedactionRules;
    static std::vector<RedactionRules> distinct() {
        return {RedactionRules{.kinds = {SensitiveKind::email, SensitiveKind::phone},
                               .neverRedact = NeverRedactList({"x"})},
                RedactionRules::all()};
    }
    static std::vector<std::pair<RedactionRules, RedactionRules>> alike() {
        return {{RedactionRules{.kinds = {SensitiveKind::email, SensitiveKind::phone},
                                .neverRedact = NeverRedactList({"x"})},
                 RedactionRules{.kinds = {SensitiveKind::phone, SensitiveKind::email},
                                .neverRedact = NeverRedactList({"x"})}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RedactionRules, ValueSemanticsTest, RedactionRulesSamples);

} // namespace
} // namespace vorn
