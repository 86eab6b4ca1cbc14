#include "VornDocument/Theme/MarkupThemeFormat.hpp"

#include "VornDocument/Theme/MarkupThemeFile.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using ::testing::StartsWith;
namespace Format = MarkupThemeFormat;

std::vector<std::string> keysOf(const std::vector<Format::Field>& fields) {
    std::vector<std::string> out;
    for (const auto& field : fields) out.push_back(field.key());
    return out;
}

TEST(MarkupThemeFormatTest, TableNamesEveryFieldInOrder) {
    EXPECT_EQ(Format::fields().size(), 36u);
    EXPECT_EQ(keysOf(Format::children("")),
              (std::vector<std::string>{"$help", "format", "name", "id", "colors", "fonts",
                                        "stroke", "shadow", "cornerRadius", "source"}));
    EXPECT_EQ(keysOf(Format::children("fonts.label")),
              (std::vector<std::string>{"family", "weight"}));
    EXPECT_TRUE(Format::children("colors.palette").empty());
    const Format::Field weight{"fonts.label.weight", Format::Kind::choice(Format::weights()), true,
                               "", ""};
    EXPECT_EQ(weight.key(), "weight");
    EXPECT_EQ(weight.parent(), "fonts.label");
    EXPECT_EQ(Format::fields()[0].key(), "$help");
    EXPECT_EQ(Format::fields()[0].parent(), "");
}

TEST(MarkupThemeFormatTest, DescribesValuesAndNumbers) {
    EXPECT_THAT(Format::values(Format::Kind::choice(Format::weights())),
                StartsWith("`\"ultralight\"`, `\"thin\"`"));
    EXPECT_EQ(Format::values(Format::Kind::number(0, 64)), "a number from 0 to 64");
    EXPECT_EQ(Format::values(Format::Kind::text(2048)), "text, up to 2048 characters");
    EXPECT_EQ(Format::values(Format::Kind::color(true)), "a color, or `null` for automatic");
    struct Case {
        double value;
        std::string text;
    };
    for (const auto& c :
         {Case{4, "4"}, Case{-3, "-3"}, Case{0.5, "0.5"}, Case{41, "41"}, Case{0.1, "0.1"}}) {
        EXPECT_EQ(Format::number(c.value), c.text);
    }
    EXPECT_FALSE(Format::number(1e300).empty());
    EXPECT_EQ(Format::scalar(nlohmann::ordered_json("a/b")), "\"a/b\"");
    EXPECT_EQ(Format::scalar(nlohmann::ordered_json(nullptr)), "null");
}

TEST(MarkupThemeFormatTest, WritesInTableOrderWithShortColours) {
    struct Case {
        std::string json;
        std::string written;
    };
    const Case cases[] = {
        {R"({"zeta": 1, "name": "N", "format": "f"})",
         "{\n  \"format\": \"f\",\n  \"name\": \"N\",\n  \"zeta\": 1\n}"},
        {R"({"a": "#E4572EFF", "b": "#E4572Eff", "c": "#E4572E80", "d": "#GGGGGGFF"})",
         "{\n  \"a\": \"#E4572E\",\n  \"b\": \"#E4572Eff\",\n  \"c\": \"#E4572E80\",\n  \"d\": "
         "\"#GGGGGGFF\"\n}"},
        {R"({"colors": {"palette": [], "accent": "#000000FF"}, "fonts": {}})",
         "{\n  \"colors\": {\n    \"accent\": \"#000000\",\n    \"palette\": []\n  },\n  "
         "\"fonts\": {}\n}"},
        {R"([1, [true]])", "[\n  1,\n  [\n    true\n  ]\n]"},
    };
    for (const auto& c : cases) {
        std::string out;
        Format::write(nlohmann::ordered_json::parse(c.json), "", "", out);
        EXPECT_EQ(out, c.written) << c.json;
    }
}

TEST(MarkupThemeFormatTest, StarterFileIsTheStockThemeInTableOrder) {
    const auto text = Format::starterFileData();
    EXPECT_THAT(text, StartsWith("{\n  \"$help\": " + Format::scalar(Format::starterHelp()) +
                                 ",\n  \"format\": "
                                 "\"kivvo.markup-theme/1\",\n  \"name\": \"My Theme\",\n  \"id\": "
                                 "\"my-theme\",\n  \"colors\": {\n    \"accent\": \"#FF3B30\",\n"));
    EXPECT_THAT(text, ::testing::EndsWith("  \"source\": {\n    \"kind\": \"user\"\n  }\n}\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("\"highlight\": \"#FFCC0073\""));
    const auto decoded = MarkupThemeFile::decode(text);
    EXPECT_EQ(decoded.theme, Format::starter());
    EXPECT_TRUE(decoded.warnings.empty());
}

TEST(MarkupThemeFormatTest, GuideListsEveryField) {
    const auto& guide = Format::guideMarkdown();
    EXPECT_THAT(guide, ::testing::HasSubstr(
                           "\n- `colors.accent` (required, a color): The brand color: arrows, "
                           "lines, boxes, ellipses, stars, the pen, the magnifier ring and the "
                           "stamp tint. Callouts and step badges use it too unless `calloutFill` "
                           "and `stepFill` say otherwise.\n"));
    EXPECT_THAT(guide, ::testing::HasSubstr(
                           "\n- `stroke.width` (optional, a number from 1 to 40): Line width in "
                           "points (twice as many pixels on a high-density 2× capture). Default: "
                           "`4`.\n"));
    int fieldLines = 0;
    std::size_t start = 0;
    while ((start = guide.find("\n- `", start)) != std::string::npos) {
        ++fieldLines;
        ++start;
    }
    EXPECT_EQ(fieldLines, 36);
    EXPECT_FALSE(guide.ends_with("\n"));
}

} // namespace
} // namespace vorn
