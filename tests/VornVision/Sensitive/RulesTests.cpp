#include "VornVision/Sensitive/Rules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using K = SensitiveKind;

std::vector<CharacterRange> rangesOf(const Rules::Candidates& candidates) {
    std::vector<CharacterRange> out;
    for (const auto& candidate : candidates)
        for (const auto& segment : candidate.segments) out.push_back(segment.second);
    return out;
}

TEST(RulesTest, CardNumbersSplitIntoSeparateValidNumbers) {
    const auto found = Rules::creditCards("4222222222222 378282246310005", 3);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(rangesOf(found), (std::vector<CharacterRange>{{0, 13}, {14, 29}}));
    EXPECT_EQ(found[0].segments[0].first, 3);
    EXPECT_EQ(found[1].preview,
              "\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 0005");
    // A valid number followed by groups that never make a longer valid one: the hit stays short.
    EXPECT_EQ(rangesOf(Rules::creditCards("4111 1111 1111 1111 22", 0)),
              (std::vector<CharacterRange>{{0, 19}}));
    // A 12-digit number with a known prefix is too short for a first hit.
    EXPECT_TRUE(Rules::creditCards("500000000000", 0).empty());
    EXPECT_TRUE(Rules::creditCards("1.4111111111111111", 0).empty());
}

TEST(RulesTest, PrivateKeyOnOneLineAndPrivateKeyWithoutEnd) {
    const auto oneLine =
        Rules::privateKeys({"x -----BEGIN EC PRIVATE KEY----- abc -----END EC PRIVATE KEY----- y"});
    ASSERT_EQ(oneLine.size(), 1u);
    EXPECT_EQ(oneLine[0].segments,
              (std::vector<SensitiveDataDetector::CandidateSegment>{{0, {2, 65}}}));
    EXPECT_DOUBLE_EQ(oneLine[0].confidence, 0.98);
    // A body line with a space inside its run ends the block; the next begin line starts another.
    const auto two = Rules::privateKeys({"--BEGIN PGP PRIVATE KEY BLOCK--", "Version: 1",
                                         "abcd efgh ijkl", "-----begin private key-----"});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].segments.size(), 2u);
    EXPECT_DOUBLE_EQ(two[0].confidence, 0.9);
    EXPECT_EQ(two[1].segments[0].first, 3);
}

TEST(RulesTest, VendorRowThreeNeedsADigitAndEntropy) {
    EXPECT_TRUE(Rules::vendorKeys("sk-abcdefghijklmnopqrstuvwxyz", 0).empty());
    EXPECT_TRUE(Rules::vendorKeys("sk-a1a1a1a1a1a1a1a1a1a1a1a1", 0).empty());
    const auto anthropic = Rules::vendorKeys("sk-ant-Xy7kP2mQ9rT4wZ8nB3vC6d", 0);
    ASSERT_EQ(anthropic.size(), 1u); // row 3 never takes an Anthropic key
    EXPECT_EQ(anthropic[0].kind, K::anthropicKey);
}

TEST(RulesTest, IPv4PrefixLengthIsCovered) {
    EXPECT_EQ(rangesOf(Rules::ipv4s("route 10.1.2.0/24 via", 0)),
              (std::vector<CharacterRange>{{6, 17}}));
    for (const auto* text : {"v1.2.3.4", "build 10.1.2.3", "release  10.1.2.3", "255.255.255.0",
                             "10.01.2.3", "1.2.3.4.5"})
        EXPECT_TRUE(Rules::ipv4s(text, 0).empty()) << text;
}

TEST(RulesTest, SSNConfidenceDependsOnContext) {
    EXPECT_DOUBLE_EQ(Rules::ssns("ssn 123-45-6789", 0).at(0).confidence, 0.92);
    EXPECT_DOUBLE_EQ(Rules::ssns("ref 123-45-6789", 0).at(0).confidence, 0.75);
    EXPECT_DOUBLE_EQ(Rules::ssns("Social  Security 123 45 6789", 0).at(0).confidence, 0.85);
    EXPECT_TRUE(Rules::ssns("ssn 000-12-3456 123-00-4567 123-45-0000 123-45-67890", 0).empty());
}

TEST(RulesTest, EmailsSkipURLUsersAndScaledImages) {
    EXPECT_TRUE(Rules::emails("ssh://git@github.com", 0).empty());
    EXPECT_TRUE(Rules::emails("icon@2x.PNG", 0).empty());
    EXPECT_TRUE(Rules::emails("sprite@1.5x.webp", 0).empty());
    EXPECT_EQ(Rules::emails("see git@github.com", 0).size(), 1u);
}

TEST(RulesTest, PhoneSearchTextFreesNumbersFromStrayLetters) {
    struct Case {
        std::string line;
        std::string expected;
    };
    for (const auto& [text, expected] : std::vector<Case>{
             {"T415-555-0132", " 415-555-0132"},
             {"T+1 650-253-0000", "T+1 650-253-0000"}, // the core holds too few numbers
             {"call 415-555-0132x", "call 415-555-0132 "},
             {"ab415-555-0132", "ab415-555-0132"},
             {"41a5-555-0132", "41a5-555-0132"},
             {"no digits here", "no digits here"},
         })
        EXPECT_EQ(Rules::phoneSearchText(text), expected) << text;
    const auto found = Rules::phones("x 415-555-0132T", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].segments[0].second, (CharacterRange{2, 14}));
    EXPECT_DOUBLE_EQ(found[0].confidence, 0.7);
    EXPECT_DOUBLE_EQ(Rules::phones("Tel (415) 555-0132", 0).at(0).confidence, 0.85);
}

TEST(RulesTest, PhoneNumbersRejectDatesAndOtherShapes) {
    for (const auto* text : {"2019-2024", "12.05.2024", "1990 - 2024", "123456", "1234567890123456",
                             "123-45-6789", "415.5550.132", "4155550132"})
        EXPECT_TRUE(Rules::phones(text, 0).empty()) << text;
    EXPECT_DOUBLE_EQ(Rules::phones("415-555-0132", 0).at(0).confidence, 0.7);
}

TEST(RulesTest, EntropyTokens) {
    const std::string hex = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(Rules::entropyTokens("commit " + hex, 0).empty());
    const auto withContext = Rules::entropyTokens("api " + hex, 0);
    ASSERT_EQ(withContext.size(), 1u);
    EXPECT_DOUBLE_EQ(withContext[0].confidence, 0.65);
    EXPECT_TRUE(Rules::entropyTokens("token 123e4567-e89b-12d3-a456-426614174000", 0).empty());
    EXPECT_TRUE(Rules::entropyTokens("key pk_test_TYooMQauvdEDq54NiTphI7jx", 0).empty());
    EXPECT_TRUE(Rules::entropyTokens("path src/VornVision/Sensitive/Rules2", 0).empty());
    EXPECT_TRUE(Rules::entropyTokens("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", 0).empty()); // no digit
    // 24 distinct characters: about 4.58 bits against a threshold of about 3.88.
    const auto strong = Rules::entropyTokens("Q2h3kLm9Pz7XvB4nR8sT1wY6==", 0);
    ASSERT_EQ(strong.size(), 1u);
    EXPECT_DOUBLE_EQ(strong[0].confidence, 0.8);
    EXPECT_EQ(strong[0].segments[0].second, (CharacterRange{0, 26})); // equals signs included
}

TEST(RulesTest, KeyFragmentsNeedAlternation) {
    EXPECT_EQ(Rules::keyFragments("aB1cD2eF3gH4", 0).size(), 1u);
    EXPECT_TRUE(Rules::keyFragments("abcDEF123ghi", 0).empty()); // too few alternations
    EXPECT_TRUE(Rules::keyFragments("HelloWorld12", 0).empty());
    EXPECT_TRUE(Rules::keyFragments("my-Var1-Name2", 0).empty()); // an identifier
}

TEST(RulesTest, SmallPredicates) {
    EXPECT_EQ(Rules::characterClasses("aB1"), 3);
    EXPECT_EQ(Rules::characterClasses("___"), 0);
    EXPECT_EQ(Rules::trimmedToNonSpace("  ab  ", {0, 6}), (CharacterRange{2, 4}));
    EXPECT_EQ(Rules::trimmedToNonSpace("  ab  ", {0, 2}), std::nullopt);
    EXPECT_TRUE(Rules::isYearRunOrDate("2019-2024"));
    EXPECT_TRUE(Rules::isYearRunOrDate("5/6/2024"));
    EXPECT_FALSE(Rules::isYearRunOrDate("2024 555 12"));
    EXPECT_FALSE(Rules::isYearRunOrDate("12 34"));
    EXPECT_TRUE(Rules::isWordWithVersion("v2"));
    EXPECT_TRUE(Rules::isWordWithVersion("word"));
    EXPECT_FALSE(Rules::isWordWithVersion("v123"));
    EXPECT_FALSE(Rules::isWordWithVersion("2v"));
    EXPECT_TRUE(Rules::looksLikePathOrIdentifier("user-profile-v2"));
    EXPECT_TRUE(Rules::looksLikePathOrIdentifier("src/main_2024"));
    EXPECT_FALSE(Rules::looksLikePathOrIdentifier("single"));
    EXPECT_FALSE(Rules::looksLikePathOrIdentifier("a1b2c3-d4e5"));
}

} // namespace
} // namespace vorn
