#include "VornDocument/Canvas/CanvasInset.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

const RGBAColor black = RGBAColors::black;
const RGBAColor white = RGBAColors::white;

TEST(CanvasInsetTest, WritesBothKeysAlways) {
    EXPECT_EQ((CanvasInset{0, white}).toJSON(),
              nlohmann::ordered_json({{"width", 0}, {"color", "#FFFFFFFF"}}));
    EXPECT_EQ((CanvasInset{2.5, RGBAColor(28, 28, 30, 128)}).toJSON(),
              nlohmann::ordered_json({{"width", 2.5}, {"color", "#1C1C1E80"}}));
    for (const auto& inset : {CanvasInset{0, white}, CanvasInset{4096, black}})
        EXPECT_EQ(readDocumentJSON<CanvasInset>(inset.toJSON().dump(), false), inset);
    EXPECT_THROW((CanvasInset{std::nan(""), white}).toJSON(), VornError);
}

TEST(CanvasInsetTest, ReadsObjectsAndLenientNumbers) {
    const std::tuple<const char*, bool, CanvasInset> cases[] = {
        {R"({"width": 0})", false, {0, white}},
        {R"({"width": 4096, "color": "#000"})", false, {4096, black}},
        {R"({"width": 8, "colour": "#000000"})", false, {8, white}},
        {R"({"width": 8, "color": null})", false, {8, white}},
        {R"({"width": 8, "color": "black"})", true, {8, black}},
        {"12", true, {12, white}},
        {"0.5", true, {0.5, white}},
    };
    for (const auto& [json, lenient, inset] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<CanvasInset>(json, lenient), inset);
    }
}

TEST(CanvasInsetTest, RefusesBadWidthsAndForms) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"({"width": 4096.5})", false, "at (root): inset width is 0 to 4096 pixels; got 4096.5"},
        {R"({"width": -1})", false, "at (root): inset width is 0 to 4096 pixels; got -1.0"},
        {R"({"width": 5000})", true, "at (root): inset width is 0 to 4096 pixels; got 5000.0"},
        {R"({"width": 1e300})", true, "at (root): inset width is 0 to 4096 pixels; got 1e+300"},
        {"5000", true, "at (root): inset width is 0 to 4096 pixels; got 5000.0"},
        {R"({"color": "#000000"})", false, "at width: required field 'width' is missing"},
        {R"({"width": 8, "colour": "#000000"})", true,
         "at (root): unknown field 'colour' for inset (did you mean 'color' for 'colour'?); "
         "allowed: color, width"},
        {"12", false, "at (root): expected an object but found a number instead"},
        {"true", false, "at (root): expected an object but found a boolean instead"},
        {"true", true, "at (root): expected an object but found a boolean instead"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<CanvasInset>(json, lenient), "invalid document: " + message);
    }
}

struct CanvasInsetSamples {
    using Value = CanvasInset;
    static std::vector<CanvasInset> distinct() { return {{0, white}, {0, black}}; }
    static std::vector<std::pair<CanvasInset, CanvasInset>> alike() {
        return {{{0.0, white}, {-0.0, white}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CanvasInset, ValueSemanticsTest, CanvasInsetSamples);

TEST(CanvasGrainTest, NormalisesRequestedStrengths) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<std::optional<double>, std::optional<double>> cases[] = {
        {0.05, 0.05},
        {0.2, 0.2},
        {0.5, 0.2},
        {inf, std::nullopt},
        {0, std::nullopt},
        {-0.1, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [strength, normalized] : cases) {
        SCOPED_TRACE(strength ? *strength : -1);
        EXPECT_EQ(CanvasGrain::normalized(strength), normalized);
    }
}

} // namespace
} // namespace vorn
