#include "VornVision/Sensitive/RedactionRules.hpp"
#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include <gtest/gtest.h>

#include <random>

namespace vorn {
namespace {

using K = SensitiveKind;
using Candidate = SensitiveDataDetector::Candidate;

RecognizedText line(std::string text, PixelRect box, double confidence = 1) {
    return {.string = std::move(text), .confidence = confidence, .boundingBox = box, .words = {}};
}

SensitiveDataDetector detectorFor(SensitiveKindSet kinds, double minimum = 0.5,
                                  std::vector<std::string> never = {}) {
    return SensitiveDataDetector({.kinds = std::move(kinds),
                                  .minimumConfidence = minimum,
                                  .neverRedact = NeverRedactList(never)});
}

TEST(SensitiveDataDetectorTest, JoinsPiecesOfOneRowByTheirGap) {
    struct Case {
        double secondX;
        double secondHeight;
        std::vector<std::string> strings;
    };
    // The first piece spans x 0 to 100, 20 pixels high.
    for (const auto& [secondX, secondHeight, strings] : std::vector<Case>{
             {102, 20, {"abcdef"}},
             {110, 20, {"abc def"}},
             {130, 20, {"abc", "def"}},
             {102, 10, {"abc", "def"}},
         }) {
        const auto lines = std::vector{line("abc", {0, 0, 100, 20}),
                                       line("def", {secondX, 20 - secondHeight, 50, secondHeight})};
        const auto logical = SensitiveDataDetector::logicalLines(lines);
        std::vector<std::string> got;
        for (const auto& l : logical) got.push_back(l.string);
        EXPECT_EQ(got, strings) << secondX << " " << secondHeight;
    }
    const auto joined = SensitiveDataDetector::logicalLines(
        {line("def", {110, 0, 50, 20}), line("abc", {0, 0, 100, 20})});
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].members, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(joined[0].starts, (std::vector<std::int64_t>{0, 4}));
    EXPECT_TRUE(SensitiveDataDetector::logicalLines({}).empty());
}

TEST(SensitiveDataDetectorTest, FindsAnAddressSplitAcrossTwoPieces) {
    const std::vector lines{line("Mail ada.love", {0, 0, 130, 20}, 0.4),
                            line("lace@example.com", {131, 0, 160, 20})};
    const auto findings = SensitiveDataDetector::detectWithDefaults(lines);
    ASSERT_EQ(findings.size(), 1u);
    const auto& finding = findings[0];
    EXPECT_EQ(finding.kind, K::email);
    ASSERT_EQ(finding.segments.size(), 2u);
    EXPECT_EQ(finding.segments[0].lineIndex, 0);
    EXPECT_EQ(finding.segments[0].characterRange, (CharacterRange{5, 13}));
    EXPECT_EQ(finding.segments[1].lineIndex, 1);
    EXPECT_EQ(finding.segments[1].characterRange, (CharacterRange{0, 16}));
    EXPECT_EQ(finding.boundingBox, (PixelRect{50, 0, 241, 20}));
    // 0.9 from the rule, lowered for the poorly read first piece.
    EXPECT_DOUBLE_EQ(finding.confidence, 0.9 * (0.85 + 0.15 * 0.4));
    EXPECT_EQ(finding.preview, "a\u2022\u2022\u2022@\u2022\u2022\u2022.com");
}

TEST(SensitiveDataDetectorTest, LineConfidenceLowersFindingsButNotStringMatches) {
    const std::vector lines{line("contact ada@example.com", {0, 0, 230, 20}, 0.4)};
    EXPECT_EQ(detectorFor({K::email}, 0.8).detect(lines).size(), 1u); // 0.819
    EXPECT_TRUE(detectorFor({K::email}, 0.85).detect(lines).empty());
    EXPECT_EQ(detectorFor({K::email}, 0.85).detectInString("contact ada@example.com").size(), 1u);
}

TEST(SensitiveDataDetectorTest, WidensTokenHitsToTheWholeToken) {
    const Candidate hit{.kind = K::highEntropyToken,
                        .confidence = 0.8,
                        .segments = {{0, {6, 12}}},
                        .preview = "old",
                        .priority = 10};
    const auto widened = SensitiveDataDetector::extendToToken(hit, {"see ./abc123.txt,"});
    EXPECT_EQ(widened.segments,
              (std::vector<SensitiveDataDetector::CandidateSegment>{{0, {6, 16}}}));
    EXPECT_EQ(widened.preview, "ab\u2022\u2022\u2022\u2022 (10 chars)");
    // Kinds that are no tokens, and hits already whole, stay as they are.
    auto email = hit;
    email.kind = K::email;
    EXPECT_EQ(SensitiveDataDetector::extendToToken(email, {"see ./abc123.txt,"}), email);
    const Candidate whole{.kind = K::password,
                          .confidence = 0.75,
                          .segments = {{0, {4, 8}}},
                          .preview = "p",
                          .priority = 7};
    EXPECT_EQ(SensitiveDataDetector::extendToToken(whole, {"pw: abcd \"x\""}), whole);
}

TEST(SensitiveDataDetectorTest, APIKeysFallBackOnPasswords) {
    const std::string text = "api_key=Zx9k2LmQ8";
    const auto asPassword = detectorFor({K::password}).detectInString(text);
    ASSERT_EQ(asPassword.size(), 1u);
    EXPECT_EQ(asPassword[0].kind, K::password);
    EXPECT_TRUE(detectorFor({K::email}).detectInString(text).empty());
    EXPECT_EQ(detectorFor({K::apiKey, K::password}).detectInString(text).at(0).kind, K::apiKey);
}

TEST(SensitiveDataDetectorTest, NeverRedactListDropsCoveredHits) {
    const auto detector = detectorFor({K::highEntropyToken}, 0.5, {"Build aB1cD2eF3gH4"});
    EXPECT_TRUE(detector.detectInString("build  aB1cD2eF3gH4 shipped").empty());
    // One character beyond the listed value: reported.
    EXPECT_EQ(detector.detectInString("build aB1cD2eF3gH4x shipped").size(), 1u);
    EXPECT_EQ(
        detectorFor({K::highEntropyToken}).detectInString("build aB1cD2eF3gH4 shipped").size(), 1u);
}

TEST(SensitiveDataDetectorTest, ResolvesOverlapsByPriorityThenLength) {
    // A JWT is also a long high-entropy token; the JWT rule's smaller priority wins.
    const std::string jwt = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0."
                            "dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";
    const auto matches = RedactionRules::all().detector().detectInString("auth " + jwt);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].kind, K::jwt);
    // The pattern and link passes both find an address with a password: one survives.
    const auto urls =
        RedactionRules::all().detector().detectInString("ftp://joe:Secr3t99@files.example.com/x");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].kind, K::urlWithCredentials);
    EXPECT_DOUBLE_EQ(urls[0].confidence, 0.9);
}

TEST(SensitiveDataDetectorTest, PlainStringsCountLineBreaksAsOneCharacter) {
    const auto matches = RedactionRules::all().detector().detectInString(
        "a\r\nSSN 123-45-6789\u2028ada@example.com");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].kind, K::usSSN);
    EXPECT_EQ(matches[0].characterRanges, (std::vector<CharacterRange>{{6, 17}}));
    EXPECT_EQ(matches[1].kind, K::email);
    EXPECT_EQ(matches[1].characterRanges, (std::vector<CharacterRange>{{18, 33}}));
}

TEST(SensitiveDataDetectorTest, PrivateKeyBlocksSpanLines) {
    const std::string text =
        "config:\n-----BEGIN RSA PRIVATE KEY-----\nMIIEpAIBAAKCAQEA1234\nProc-Type: 4,ENCRYPTED\n"
        "abcdEFGH5678+/==\n-----END RSA PRIVATE KEY-----\ntrailer";
    const auto matches = RedactionRules::all().detector().detectInString(text);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].kind, K::privateKey);
    EXPECT_DOUBLE_EQ(matches[0].confidence, 0.98);
    EXPECT_EQ(matches[0].characterRanges,
              (std::vector<CharacterRange>{{8, 39}, {40, 60}, {61, 83}, {84, 100}, {101, 130}}));
    EXPECT_EQ(matches[0].preview,
              "-----BEGIN RSA PRIVATE KEY----- \u2022\u2022\u2022\u2022 (118 chars)");

    // Without an end line the block stops at the first line that is no body line.
    const auto open = RedactionRules::all().detector().detectInString(
        "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjE\nnot base64 here");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_DOUBLE_EQ(open[0].confidence, 0.9);
    EXPECT_EQ(open[0].characterRanges, (std::vector<CharacterRange>{{0, 35}, {36, 55}}));
}

TEST(SensitiveDataDetectorTest, BadInputGivesClearResults) {
    const auto detector = RedactionRules::all().detector();
    EXPECT_TRUE(detector.detectInString("").empty());
    EXPECT_TRUE(detector.detect({}).empty());
    EXPECT_TRUE(SensitiveDataDetector::detectWithDefaults({line("", {0, 0, 0, 0})}).empty());

    std::mt19937 random(7);
    std::string garbage;
    for (int i = 0; i < 20000; ++i) garbage += static_cast<char>(random() & 0xFF);
    for (const auto& match : detector.detectInString(garbage))
        for (const auto& range : match.characterRanges)
            EXPECT_LT(range.lowerBound, range.upperBound);
    (void)SensitiveDataDetector::detectWithDefaults({line(garbage, {0, 0, 500, 20})});

    // A long line holding a secret far from its start still yields it, once.
    const std::string longLine =
        std::string(50000, 'a') + " ada@example.com " + std::string(50000, '7');
    const auto matches = detector.detectInString(longLine);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].characterRanges, (std::vector<CharacterRange>{{50001, 50016}}));
}

TEST(SensitiveDataDetectorTest, RulesDetectorReportsItsKinds) {
    const RedactionRules rules{.kinds = {K::phone}, .neverRedact = NeverRedactList()};
    const auto detector = rules.detector();
    EXPECT_EQ(detector.options.minimumConfidence, 0.5);
    const auto matches = detector.detectInString("ada@example.com or +44 20 7946 0958");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].kind, K::phone);
    EXPECT_EQ(matches[0].preview, "\u2022\u2022\u2022 \u2022\u2022\u2022 \u2022\u202258");
}

} // namespace
} // namespace vorn
