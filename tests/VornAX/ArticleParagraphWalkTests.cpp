#include "VornAX/ArticleParagraphWalk.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vorn {
namespace {

using Engine = ArticleAXSnapshot::Engine;

// A page as a row of positions 0…end; position i holds paragraphTexts[i]. Records what the walk
// asks, so tests can check the offsets of line markers.
class FakeMarkerSource {
public:
    using Marker = int;

    std::optional<std::string> text;
    std::vector<std::optional<std::string>> paragraphTexts;
    std::map<int, TextMarkerContext> contexts; // by position; missing: the default context
    bool hasStart = true;
    int expiresAfter = 1 << 30; // isExpired() answers true from this call on
    mutable std::vector<std::int64_t> askedIndexes;
    mutable int expiryChecks = 0;

    std::optional<Marker> startMarker() const {
        return hasStart ? std::optional<Marker>(0) : std::nullopt;
    }
    std::optional<Marker> endMarker() const { return static_cast<int>(paragraphTexts.size()); }
    std::optional<std::string> documentText() const { return text; }
    bool isExpired() const { return expiryChecks++ >= expiresAfter; }
    std::optional<std::string> paragraphText(const Marker& marker) const {
        if (marker >= static_cast<int>(paragraphTexts.size())) return std::nullopt;
        return paragraphTexts[marker];
    }
    std::optional<TextMarkerContext> context(const Marker& marker) const {
        if (auto found = contexts.find(marker); found != contexts.end()) return found->second;
        return TextMarkerContext{.roles = {"AXStaticText", "AXGroup", "AXWebArea"},
                                 .hints = {"body"}};
    }
    std::optional<Marker> marker(std::int64_t index) const {
        askedIndexes.push_back(index);
        return static_cast<int>(index);
    }
    std::optional<Marker> nextParagraphEnd(const Marker& marker) const { return marker; }
    std::optional<Marker> nextMarker(const Marker& marker) const {
        if (marker >= static_cast<int>(paragraphTexts.size())) return std::nullopt;
        return marker + 1;
    }
    bool isSame(const Marker& a, const Marker& b) const { return a == b; }
};
static_assert(TextMarkerSource<FakeMarkerSource>);

std::vector<std::string> texts(const ArticleParagraphWalk::Result& result) {
    std::vector<std::string> out;
    for (const auto& paragraph : result.paragraphs) out.push_back(paragraph.text);
    return out;
}

TEST(ArticleParagraphWalkTest, WalksLinesAskingForAPositionInsideEachLine) {
    FakeMarkerSource source;
    source.text = "Title\n\nBody line";
    const auto result = ArticleParagraphWalk::read(source, Engine::webkit, 100);
    EXPECT_EQ(texts(result), (std::vector<std::string>{"Title", "Body line"}));
    EXPECT_FALSE(result.truncated);
    EXPECT_EQ(source.askedIndexes, (std::vector<std::int64_t>{2, 9}));
    EXPECT_EQ(result.paragraphs[0].roles,
              (std::vector<std::string>{"AXStaticText", "AXGroup", "AXWebArea"}));
    EXPECT_EQ(result.paragraphs[0].hints, std::vector<std::string>{"body"});
}

TEST(ArticleParagraphWalkTest, CountsLineOffsetsInUTF16UnitsAndSkipsBlankLinesUnasked) {
    FakeMarkerSource source;
    source.text = "a😀\n \t \nxy"; // the emoji is two units; a short line asks for its last unit
    ArticleParagraphWalk::read(source, Engine::gecko, 100);
    EXPECT_EQ(source.askedIndexes, (std::vector<std::int64_t>{2, 8 + 1}));
}

TEST(ArticleParagraphWalkTest, FallsBackToMarkersUnlessTheEngineAndTextSuitLines) {
    struct Case {
        const char* name;
        Engine engine;
        std::optional<std::string> text;
        bool byLines;
    };
    const Case cases[] = {
        {"webkit, three lines", Engine::webkit, "a\nb\nc", true},
        {"gecko, three lines", Engine::gecko, "a\nb\nc", true},
        {"chromium always by markers", Engine::chromium, "a\nb\nc", false},
        {"two lines", Engine::webkit, "a\nb", false},
        {"no text", Engine::webkit, std::nullopt, false},
        {"a line of 4001 characters", Engine::webkit, "a\n" + std::string(4001, 'x') + "\nc",
         false},
        {"a line of 4000 characters", Engine::webkit, "a\n" + std::string(4000, 'x') + "\nc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMarkerSource source;
        source.text = c.text;
        source.paragraphTexts = {"from markers"};
        const auto result = ArticleParagraphWalk::read(source, c.engine, 100);
        EXPECT_EQ(!source.askedIndexes.empty(), c.byLines);
        if (!c.byLines) {
            EXPECT_EQ(texts(result), std::vector<std::string>{"from markers"});
        }
    }
}

TEST(ArticleParagraphWalkTest, StopsAtTheParagraphLimitOrDeadlineMarkedTruncated) {
    FakeMarkerSource five;
    five.text = "1\n2\n3\n4\n5";
    auto result = ArticleParagraphWalk::read(five, Engine::webkit, 3);
    EXPECT_EQ(result.paragraphs.size(), 3u);
    EXPECT_TRUE(result.truncated);

    FakeMarkerSource three;
    three.text = "1\n2\n3";
    result = ArticleParagraphWalk::read(three, Engine::webkit, 3);
    EXPECT_EQ(result.paragraphs.size(), 3u);
    EXPECT_FALSE(result.truncated);

    FakeMarkerSource expiring;
    expiring.paragraphTexts = {"one", "two", "three"};
    expiring.expiresAfter = 1;
    result = ArticleParagraphWalk::read(expiring, Engine::chromium, 100);
    EXPECT_EQ(texts(result), std::vector<std::string>{"one"});
    EXPECT_TRUE(result.truncated);

    FakeMarkerSource limited;
    limited.paragraphTexts = {"one", "two", "three"};
    result = ArticleParagraphWalk::read(limited, Engine::chromium, 2);
    EXPECT_EQ(texts(result), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(result.truncated);
}

TEST(ArticleParagraphWalkTest, WalksMarkersKeepingEachNewParagraphOnce) {
    FakeMarkerSource source;
    const std::string huge(4001, 'x');
    source.paragraphTexts = {"Intro", "Intro", "  \n",  std::nullopt, "Body",
                             huge,    "After", "Intro", "Form",       "Deep"};
    source.contexts[8] = {
        .roles = {"AXStaticText", "AXGroup", "AXGroup", "AXGroup", "AXSearchField", "AXWebArea"}};
    source.contexts[9] = {
        .roles = {"AXStaticText", "AXGroup", "AXGroup", "AXList", "AXGroup", "AXWebArea"},
        .headingLevel = 2};
    const auto result = ArticleParagraphWalk::byMarkers(source, 100);
    EXPECT_EQ(texts(result), (std::vector<std::string>{"Intro", "Body", "After", "Intro", "Deep"}));
    EXPECT_FALSE(result.truncated);
    EXPECT_EQ(result.paragraphs.back().roles,
              (std::vector<std::string>{"AXStaticText", "AXGroup", "AXGroup", "AXList"}));
    EXPECT_EQ(result.paragraphs.back().headingLevel, 2);
}

TEST(ArticleParagraphWalkTest, EndsQuietlyWithoutPositionsOrAfterManyFruitlessSteps) {
    FakeMarkerSource noStart;
    noStart.hasStart = false;
    noStart.paragraphTexts = {"text"};
    EXPECT_EQ(ArticleParagraphWalk::byMarkers(noStart, 100), ArticleParagraphWalk::Result{});

    FakeMarkerSource empty;
    empty.paragraphTexts.assign(1000, std::string(" "));
    empty.paragraphTexts.push_back("too late");
    const auto result = ArticleParagraphWalk::byMarkers(empty, 100);
    EXPECT_TRUE(result.paragraphs.empty());
    EXPECT_FALSE(result.truncated);
}

TEST(ArticleParagraphWalkTest, MakesNoParagraphWithoutAContextOrInsideAField) {
    EXPECT_FALSE(ArticleParagraphWalk::paragraph("x", std::nullopt));
    EXPECT_FALSE(
        ArticleParagraphWalk::paragraph("x", TextMarkerContext{.roles = {"AXSecureTextField"}}));
    const auto kept =
        ArticleParagraphWalk::paragraph(" x ", TextMarkerContext{.roles = {"AXStaticText"}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, " x ");
}

} // namespace
} // namespace vorn
