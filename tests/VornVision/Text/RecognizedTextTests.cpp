#include "VornVision/Text/RecognizedText.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// "hello brave world": words at 0..5, 6..11 and 12..17.
RecognizedText threeWordLine() {
    return {.string = "hello brave world",
            .confidence = 0.875,
            .boundingBox = {10, 20, 170, 12},
            .words = {{"hello", {0, 5}, {10, 20, 50, 12}},
                      {"brave", {6, 11}, {70, 21, 50, 11}},
                      {"world", {12, 17}, {130, 19, 50, 14}}}};
}

TEST(RecognizedTextTest, RangesMapToTheWholeRectanglesOfTheWordsTheyTouch) {
    const auto line = threeWordLine();
    EXPECT_EQ(line.boundingBoxForCharacterRange({1, 3}), (PixelRect{10, 20, 50, 12}));
    // From the middle of "brave" to the middle of "world": both whole words, their union.
    EXPECT_EQ(line.boundingBoxForCharacterRange({8, 14}), (PixelRect{70, 19, 110, 14}));
    // An upper bound equal to the character count is allowed.
    EXPECT_EQ(line.boundingBoxForCharacterRange({0, 17}), (PixelRect{10, 19, 170, 14}));
}

TEST(RecognizedTextTest, WithoutAWordToGoByTheLineIsSharedOutByCharacter) {
    RecognizedText line{
        .string = "0123456789", .confidence = 1, .boundingBox = {100, 5, 200, 30}, .words = {}};
    EXPECT_EQ(line.boundingBoxForCharacterRange({2, 5}), (PixelRect{140, 5, 60, 30}));

    // A range lying only on the space between words touches none of them.
    auto spaced = threeWordLine();
    spaced.string = "hello     world";
    spaced.boundingBox = {0, 0, 150, 10};
    spaced.words = {{"hello", {0, 5}, {0, 0, 50, 10}}, {"world", {10, 15}, {100, 0, 50, 10}}};
    EXPECT_EQ(spaced.boundingBoxForCharacterRange({6, 9}), (PixelRect{60, 0, 30, 10}));
}

TEST(RecognizedTextTest, RangesOutsideTheTextOrEmptyGiveNoRectangle) {
    const auto line = threeWordLine();
    const CharacterRange refused[] = {{3, 3}, {-1, 2}, {10, 18}, {0, 100}};
    for (const auto& range : refused) {
        SCOPED_TRACE(range.lowerBound);
        EXPECT_FALSE(line.boundingBoxForCharacterRange(range).has_value());
    }
}

TEST(RecognizedTextTest, AnEmptyWordIsNeverCollected) {
    RecognizedText line{
        .string = "abcdefghij", .confidence = 1, .boundingBox = {0, 0, 100, 10}, .words = {}};
    line.words = {{"", {4, 4}, {500, 500, 1, 1}}};
    EXPECT_EQ(line.boundingBoxForCharacterRange({2, 6}), (PixelRect{20, 0, 40, 10}));
}

TEST(RecognizedTextTest, AFlagEmojiIsOneCharacterPosition) {
    // A flag is two regional indicators; a family emoji joins several code points with ZWJ.
    RecognizedText line{.string =
                            "a\U0001F1E9\U0001F1EAb\U0001F468\u200D\U0001F469\u200D\U0001F467",
                        .confidence = 1,
                        .boundingBox = {0, 0, 40, 10},
                        .words = {}};
    EXPECT_EQ(line.boundingBoxForCharacterRange({1, 2}), (PixelRect{10, 0, 10, 10}));
    EXPECT_EQ(line.boundingBoxForCharacterRange({3, 4}), (PixelRect{30, 0, 10, 10}));
    EXPECT_FALSE(line.boundingBoxForCharacterRange({3, 5}).has_value());
}

TEST(RecognizedTextTest, WordRangesFollowUnicodeWhitespace) {
    struct Case {
        const char* text;
        std::vector<CharacterRange> ranges;
    };
    const Case cases[] = {
        {"  ab\tc  de ", {{2, 4}, {5, 6}, {8, 10}}},
        {"", {}},
        {"   ", {}},
        {"one", {{0, 3}}},
        // No-break space, ideographic space and the line separator all divide words;
        // punctuation sticks to its word.
        {"a\u00A0b\u3000c\u2028(d).", {{0, 1}, {2, 3}, {4, 5}, {6, 10}}},
        // CR LF is one character, so "x" sits at position 2.
        {"\r\nx", {{1, 2}}},
        {"\U0001F1E9\U0001F1EA e\u0301", {{0, 1}, {2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecognizedText::wordRanges(c.text), c.ranges);
    }
}

TEST(RecognizedTextTest, JSONRoundTripKeepsEveryValueExactly) {
    auto line = threeWordLine();
    line.confidence = 0.1 + 0.2; // not representable in short decimal form
    line.boundingBox.x = 1.0 / 3.0;
    const auto json = line.toJSON();
    EXPECT_EQ(json.at("words").at(1).at("range"), nlohmann::ordered_json::parse("[6, 11]"));
    EXPECT_EQ(decodeJSONText<RecognizedText>(json.dump()), line);
    // An ocr.json file: a top-level array of lines.
    const std::vector<RecognizedText> file{line, RecognizedText{}};
    EXPECT_EQ(decodeJSONText<std::vector<RecognizedText>>(jsonFrom(file).dump()), file);
}

TEST(RecognizedTextTest, UnknownKeysAreDroppedWhenWrittenAgain) {
    const auto line = decodeJSONText<RecognizedText>(
        R"({"string":"a","confidence":1,"boundingBox":{"x":0,"y":0,"width":1,"height":1},)"
        R"("words":[],"language":"en"})");
    EXPECT_FALSE(line.toJSON().contains("language"));
    EXPECT_EQ(line.toJSON().size(), 4U);
}

TEST(RecognizedTextTest, RejectsMalformedJSONNamingThePath) {
    const std::string box = R"("boundingBox":{"x":0,"y":0,"width":1,"height":1})";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"string":"a","confidence":1,)" + box + "}", "$.words is missing"},
        {R"({"string":"a",)" + box + R"(,"words":[]})", "$.confidence is missing"},
        {R"({"string":"a","confidence":"1",)" + box + R"(,"words":[]})",
         "$.confidence must be a number"},
        {R"({"string":5,"confidence":1,)" + box + R"(,"words":[]})", "$.string must be a string"},
        {R"({"string":"a","confidence":1,"words":[]})", "$.boundingBox is missing"},
        {R"({"string":"a","confidence":1,)" + box + R"(,"words":{}})", "$.words must be an array"},
        {R"({"string":"a","confidence":1,)" + box + R"(,"words":[{"string":"a","range":[5,2],)" +
             box + "}]}",
         "$.words[0].range has a lower bound greater than its upper bound"},
        {R"({"string":"a","confidence":1,)" + box + R"(,"words":[{"string":"a","range":[1],)" +
             box + "}]}",
         "$.words[0].range must hold exactly two whole numbers"},
        {R"({"string":"a","confidence":1,)" + box + R"(,"words":[{"string":"a","range":[0,1.5],)" +
             box + "}]}",
         "$.words[0].range[1] must be a whole number"},
        {R"({"string":"a","confidence":1,)" + box + R"(,"words":[{"string":"a",)" + box + "}]}",
         "$.words[0].range is missing"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { decodeJSONText<RecognizedText>(json); },
                              VornError::Code::invalidArgument, message);
    }
}

// The order of the words counts.
struct RecognizedTextSamples {
    using Value = RecognizedText;
    static std::vector<RecognizedText> distinct() {
        const auto line = threeWordLine();
        auto reordered = line;
        std::swap(reordered.words[0], reordered.words[1]);
        return {line, reordered};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RecognizedText, ValueSemanticsTest, RecognizedTextSamples);

} // namespace
} // namespace vorn
