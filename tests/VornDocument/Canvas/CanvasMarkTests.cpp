#include "VornDocument/Canvas/CanvasMark.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Corner = CanvasMark::Corner;

TEST(CanvasMarkTest, NamesCornersLoosely) {
    const std::pair<const char*, std::optional<Corner>> cases[] = {
        {"topLeft", Corner::topLeft},
        {"Top-Left", Corner::topLeft},
        {"top_left", Corner::topLeft},
        {"TOP LEFT", Corner::topLeft},
        {"top\u2013left", Corner::topLeft}, // an en dash is no letter either
        {"bottom right", Corner::bottomRight},
        {"top left\u00E9", std::nullopt}, // letters of any script count
        {"left top", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CanvasMark::cornerNamed(name), expected);
    }
}

TEST(CanvasMarkTest, WritesTheCornerAlways) {
    EXPECT_EQ(CanvasMark{}.toJSON(), nlohmann::ordered_json({{"corner", "bottomRight"}}));
    EXPECT_EQ(CanvasMark{Corner::topRight}.toJSON(),
              nlohmann::ordered_json({{"corner", "topRight"}}));
    for (const auto corner : Corner::allCases) {
        const CanvasMark mark{corner};
        EXPECT_EQ(readDocumentJSON<CanvasMark>(mark.toJSON().dump(), false), mark);
    }
}

TEST(CanvasMarkTest, ReadsStrictAndLenientForms) {
    const std::tuple<const char*, bool, Corner> cases[] = {
        {"{}", false, Corner::bottomRight},
        {R"({"corner": null})", false, Corner::bottomRight},
        {R"({"corner": "topLeft", "size": 3})", false, Corner::topLeft},
        {"true", true, Corner::bottomRight},
        {R"("Top Left")", true, Corner::topLeft},
        {R"({"corner": "bottom_left"})", true, Corner::bottomLeft},
    };
    for (const auto& [json, lenient, corner] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<CanvasMark>(json, lenient).corner, corner);
    }
}

TEST(CanvasMarkTest, RefusesUnknownCorners) {
    const std::string problem =
        "mark corner is one of topLeft, topRight, bottomLeft, bottomRight; got ";
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"({"corner": "Top Left"})", false, "at corner: " + problem + "\"Top Left\""},
        {R"({"corner": "middle"})", true, "at corner: " + problem + "\"middle\""},
        {R"("middle")", true, "at (root): " + problem + "\"middle\""},
        {R"("topLeft")", false, "at (root): expected an object but found a string instead"},
        {"true", false, "at (root): expected an object but found a boolean instead"},
        {"false", true, "at (root): expected an object but found a boolean instead"},
        {R"({"corner": "topLeft", "size": 3})", true,
         "at (root): unknown field 'size' for mark; allowed: corner"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<CanvasMark>(json, lenient), "invalid document: " + message);
    }
}

} // namespace
} // namespace vorn
