#include "VornDocument/Canvas/WatermarkChoice.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

WatermarkChoice decode(std::string_view json, bool lenient = false) {
    return readDocumentJSON<WatermarkChoice>(json, lenient);
}

TEST(WatermarkChoiceTest, ReadsNullBooleansAndWords) {
    const std::pair<const char*, WatermarkChoice> cases[] = {
        {"null", WatermarkChoice::off()},        {"false", WatermarkChoice::off()},
        {"true", WatermarkChoice::brand()},      {R"("Off")", WatermarkChoice::off()},
        {R"("None")", WatermarkChoice::off()},   {R"("no")", WatermarkChoice::off()},
        {R"("FALSE")", WatermarkChoice::off()},  {R"("YES")", WatermarkChoice::brand()},
        {R"("On")", WatermarkChoice::brand()},   {R"("default")", WatermarkChoice::brand()},
        {R"("auto")", WatermarkChoice::brand()}, {R"("Brand")", WatermarkChoice::brand()},
        {R"("true")", WatermarkChoice::brand()},
    };
    for (const bool lenient : {false, true})
        for (const auto& [json, expected] : cases) {
            SCOPED_TRACE(json);
            EXPECT_EQ(decode(json, lenient), expected);
        }
}

TEST(WatermarkChoiceTest, ReadsAnObjectAsACustomWatermark) {
    const auto choice = decode(R"({"text":"\u00a9 {year} Acme","position":"tl"})", true);
    ASSERT_EQ(choice.kind(), WatermarkChoice::Kind::custom);
    EXPECT_EQ(choice,
              WatermarkChoice::custom(CanvasWatermark(
                  {.text = "\u00A9 {year} Acme", .position = CanvasWatermark::Position::topLeft})));
    EXPECT_NE(choice, WatermarkChoice::custom(CanvasWatermark({.text = "other"})));
}

TEST(WatermarkChoiceTest, RefusesOtherWordsAndPassesOnTheWatermarkFailures) {
    const std::string choiceMessage =
        "invalid document: at (root): watermark is false (leave it out), true (your brand "
        "watermark from Settings \u203A "
        "Branding) or an object such as {\"text\": \"\u00A9 {year} Acme\"}; got ";
    const std::pair<const char*, std::string> cases[] = {
        {R"(" off")", choiceMessage + "\" off\""},
        {R"("maybe")", choiceMessage + "\"maybe\""},
        {"0", "invalid document: at (root): expected an object but found a number instead"},
        {"[true]", "invalid document: at (root): expected an object but found an array instead"},
        {R"({"text":" "})",
         "invalid document: at (root): a watermark needs text or image (or both)"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<WatermarkChoice>(json, false), message);
    }
}

TEST(WatermarkChoiceTest, WritesFalseTrueOrTheWatermarkAndRoundTrips) {
    EXPECT_EQ(WatermarkChoice::off().toJSON(), false);
    EXPECT_EQ(WatermarkChoice::brand().toJSON(), true);
    const auto custom = WatermarkChoice::custom(CanvasWatermark({.image = "assets/logo.png"}));
    EXPECT_EQ(custom.toJSON(), CanvasWatermark({.image = "assets/logo.png"}).toJSON());
    for (const auto& choice : {WatermarkChoice::off(), WatermarkChoice::brand(), custom}) {
        EXPECT_EQ(decode(choice.toJSON().dump()), choice);
        EXPECT_EQ(std::hash<WatermarkChoice>{}(decode(choice.toJSON().dump())),
                  std::hash<WatermarkChoice>{}(choice));
    }
}

} // namespace
} // namespace vorn
