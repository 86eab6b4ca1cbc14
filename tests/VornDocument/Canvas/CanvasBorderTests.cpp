#include "VornDocument/Canvas/CanvasBorder.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {
namespace {

TEST(CanvasBorderTest, WritesTheColourOnlyWhenItDiffersFromTheDefault) {
    EXPECT_EQ((CanvasBorder{4, RGBAColor(28, 28, 30, 255)}).toJSON(),
              nlohmann::ordered_json({{"width", 4}}));
    EXPECT_EQ((CanvasBorder{4, RGBAColor(28, 28, 30, 128)}).toJSON(),
              nlohmann::ordered_json({{"width", 4}, {"color", "#1C1C1E80"}}));
    for (const auto& border : {CanvasBorder{0}, CanvasBorder{-2, RGBAColors::red}})
        EXPECT_EQ(readDocumentJSON<CanvasBorder>(border.toJSON().dump(), false), border);
    EXPECT_THROW((CanvasBorder{std::nan("")}).toJSON(), VornError);
}

TEST(CanvasBorderTest, ReadsObjectsAndLenientNumbers) {
    const std::tuple<const char*, bool, CanvasBorder> cases[] = {
        {R"({"width": 2})", false, {2, CanvasBorder::defaultColor}},
        {R"({"width": -3, "color": null, "extra": 1})", false, {-3, CanvasBorder::defaultColor}},
        {R"({"width": 2, "color": "#FF0000"})", false, {2, RGBAColor(255, 0, 0, 255)}},
        {R"({"width": 2, "color": "white"})", true, {2, RGBAColors::white}},
        {"4", true, {4, RGBAColor(28, 28, 30, 255)}},
    };
    for (const auto& [json, lenient, border] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<CanvasBorder>(json, lenient), border);
    }
}

TEST(CanvasBorderTest, RefusesMalformedBorders) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {"4", false, "at (root): expected an object but found a number instead"},
        {R"("4")", true, "at (root): expected an object but found a string instead"},
        {R"({"color": "#FFF"})", true, "at width: required field 'width' is missing"},
        {R"({"width": 2, "colr": "#FFF"})", true,
         "at (root): unknown field 'colr' for border (did you mean 'color' for 'colr'?); "
         "allowed: color, width"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<CanvasBorder>(json, lenient), "invalid document: " + message);
    }
}

} // namespace
} // namespace vorn
