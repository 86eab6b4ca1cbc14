// The style and kind checks of each item, on a 100x50 image.
#include "VornDocument/Document/Validator.hpp"

#include "VornDocument/Document/ValidationTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Lines = std::vector<std::string>;
using json = nlohmann::ordered_json;

// The item gets the identifier "i" and stands first on a 100x50 canvas.
Lines linesFor(json item) {
    item["id"] = "i";
    return problemLines(documentWithItems(json::array({item}), 100, 50));
}

struct Case {
    json item;
    Lines expected;
};

void expectCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.dump());
        EXPECT_EQ(linesFor(c.item), c.expected);
    }
}

TEST(ValidatorItemChecksTest, ChecksPixelPositionsAndRegionsAgainstTheImage) {
    expectCases({
        {{{"type", "text"}, {"at", {100, 50}}, {"text", "a"}}, {}},
        {{{"type", "text"}, {"at", {100.5, 50}}, {"text", "a"}},
         {"warning out_of_bounds at items[0].at: point [100.5, 50] is outside the 100x50 image "
          "{i}"}},
        {{{"type", "rectangle"}, {"rect", {100, 0, 10, 10}}},
         {"error out_of_bounds at items[0].rect: rect [100, 0, 10, 10] is entirely outside the "
          "100x50 image {i}"}},
        {{{"type", "ellipse"}, {"rect", {95, 0, 10, 10}}},
         {"warning out_of_bounds at items[0].rect: rect [95, 0, 10, 10] extends past the 100x50 "
          "image {i}"}},
        {{{"type", "blur"}, {"rect", {0, 0, 100, 50}}}, {}},
        {{{"type", "redact"}, {"rect", {0, 0, 0, 10}}},
         {"error invalid_geometry at items[0].rect: rect [0, 0, 0, 10] must have a positive width "
          "and height {i}"}},
        {{{"type", "spotlight"}, {"rect", {-20, -20, 10, 10}}},
         {"error out_of_bounds at items[0].rect: rect [-20, -20, 10, 10] is entirely outside the "
          "100x50 image {i}"}},
    });
}

TEST(ValidatorItemChecksTest, ChecksPointListsOnceEach) {
    expectCases({
        {{{"type", "pen"}, {"points", {{1, 1}}}},
         {"error invalid_geometry at items[0].points: a path needs at least 2 points, got 1 {i}"}},
        {{{"type", "pen"}, {"points", json::array()}},
         {"error invalid_geometry at items[0].points: a path needs at least 2 points, got 0 {i}"}},
        {{{"type", "pen"}, {"points", {{200, 1}}}},
         {"error invalid_geometry at items[0].points: a path needs at least 2 points, got 1 {i}",
          "warning out_of_bounds at items[0].points[0]: path leaves the 100x50 image {i}"}},
        {{{"type", "highlighter"}, {"points", {{0, 0}, {1, 1}, {2, 2}, {-1, 0}, {3, 3}, {200, 0}}}},
         {"warning out_of_bounds at items[0].points[3]: path leaves the 100x50 image {i}"}},
        {{{"type", "highlighter"}, {"rect", {0, 0, 100, 60}}},
         {"warning out_of_bounds at items[0].rect: rect [0, 0, 100, 60] extends past the 100x50 "
          "image {i}"}},
    });
    Document document = documentWithItems(json::array(), 100, 50);
    const double nan = std::nan("");
    document.items.emplace_back("i", ItemPen{.points = {{1, 1}, {nan, 1}, {200, 1}}});
    EXPECT_EQ(problemLines(document),
              (Lines{"error invalid_geometry at items[0].points[1]: coordinates must be finite "
                     "numbers {i}"}));
}

TEST(ValidatorItemChecksTest, ChecksTheNumbersOfEachKind) {
    expectCases({
        {{{"type", "rectangle"}, {"rect", {0, 0, 5, 5}}, {"cornerRadius", -1}},
         {"error invalid_value at items[0].cornerRadius: cornerRadius must not be negative {i}"}},
        {{{"type", "step"}, {"at", {1, 1}}, {"number", 0}},
         {"error invalid_value at items[0].number: step number must be 1 or more {i}"}},
        {{{"type", "pen"}, {"points", {{1, 1}, {2, 2}}}, {"smoothing", 1.5}},
         {"error invalid_value at items[0].smoothing: smoothing must be between 0 and 1 {i}"}},
        {{{"type", "blur"}, {"rect", {0, 0, 5, 5}}, {"radius", 0}},
         {"error invalid_value at items[0].radius: blur radius must be positive {i}"}},
        {{{"type", "pixelate"}, {"rect", {0, 0, 5, 5}}, {"blockSize", 0.5}},
         {"error invalid_value at items[0].blockSize: blockSize must be at least 1 pixel {i}"}},
        {{{"type", "redact"}, {"rect", {0, 0, 5, 5}}, {"color", "#000000FE"}},
         {"warning invalid_value at items[0].color: a translucent redaction color leaves the "
          "content readable {i}"}},
        {{{"type", "redact"}, {"rect", {0, 0, 5, 5}}, {"color", "#000000FF"}}, {}},
        {{{"type", "spotlight"}, {"rect", {0, 0, 5, 5}}, {"dim", -0.1}},
         {"error invalid_value at items[0].dim: dim must be between 0 and 1 {i}"}},
        {{{"type", "fill"}, {"at", {1, 1}}, {"tolerance", 2}},
         {"error invalid_value at items[0].tolerance: tolerance must be between 0 and 1 {i}"}},
        {{{"type", "text"}, {"at", {1, 1}}, {"text", " \n "}, {"maxWidth", 0}},
         {"error empty_text at items[0].text: text must not be empty {i}",
          "error invalid_value at items[0].maxWidth: maxWidth must be positive {i}"}},
        {{{"type", "callout"}, {"at", {1, 1}}, {"tail", {200, 1}}, {"text", "x"}},
         {"warning out_of_bounds at items[0].tail: point [200, 1] is outside the 100x50 image "
          "{i}"}},
        {{{"type", "image"}, {"asset", "logo.png"}, {"rect", {0, 0, 5, 5}}},
         {"error invalid_asset_path at items[0].asset: 'logo.png' is not a valid asset reference; "
          "use \"assets/<file name>\" {i}"}},
    });
}

TEST(ValidatorItemChecksTest, ChecksArrowsLinesAndTheirTurnedEnds) {
    const json anchored = {{"anchor", {{"ocr", "Save"}}}};
    const std::string turned =
        "rotation turns the line about the midpoint of its ends, so an anchored end is drawn "
        "away from its anchor; point the ends where you want them instead";
    expectCases({
        {{{"type", "line"}, {"from", anchored}, {"to", {5, 5}}, {"rotation", 90}},
         {"warning invalid_value at items[0].rotation: " + turned + " {i}"}},
        {{{"type", "line"}, {"from", anchored}, {"to", anchored}, {"rotation", 90}},
         {"warning invalid_geometry at items[0].to: line starts and ends at the same position {i}",
          "warning invalid_value at items[0].rotation: " + turned + " {i}"}},
        {{{"type", "line"}, {"from", anchored}, {"to", {5, 5}}, {"rotation", 360}}, {}},
        {{{"type", "line"}, {"from", anchored}, {"to", {5, 5}}, {"rotation", -720}}, {}},
        {{{"type", "arrow"},
          {"from", {1, 1}},
          {"to", {1, 1}},
          {"path", "straight"},
          {"control", {2, 2}}},
         {"warning invalid_geometry at items[0].to: arrow starts and ends at the same position {i}",
          "warning invalid_value at items[0].control: control is ignored for a straight arrow "
          "{i}"}},
    });
    Document document = documentWithItems(json::array(), 100, 50);
    document.items.emplace_back("i", ItemLine{.from = Position::at(1, 1),
                                              .to = Position::at(2, 2),
                                              .rotation = std::numeric_limits<double>::infinity()});
    EXPECT_EQ(problemLines(document),
              (Lines{"error invalid_value at items[0].rotation: rotation must be a finite number "
                     "of degrees {i}"}));
}

TEST(ValidatorItemChecksTest, ChecksMagnifiers) {
    expectCases({
        {{{"type", "magnifier"}, {"source", {0, 0, 5, 5}}},
         {"error invalid_value at items[0]: a magnifier needs 'display', 'zoom', or both {i}"}},
        {{{"type", "magnifier"}, {"source", {0, 0, 5, 5}}, {"zoom", 0}},
         {"error invalid_value at items[0].zoom: zoom must be positive {i}"}},
        {{{"type", "magnifier"}, {"source", {0, 0, 5, 5}}, {"display", {0, 0, 0, 5}}},
         {"error invalid_geometry at items[0].display: rect [0, 0, 0, 5] must have a positive "
          "width and height {i}"}},
    });
}

TEST(ValidatorItemChecksTest, ChecksStarsPolygonsAndStamps) {
    const std::string longEmoji = "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9"
                                  "\U0001F1EA\U0001F1F8\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8"
                                  "\U0001F1EC\U0001F1E7\U0001F1E8\U0001F1E6\U0001F1E7\U0001F1F7";
    const std::string eightFlags = longEmoji.substr(0, 8 * 8);
    const std::string nineFlags = longEmoji.substr(0, 9 * 8);
    expectCases({
        {{{"type", "star"}, {"rect", {0, 0, 5, 5}}, {"points", 101}},
         {"error invalid_value at items[0].points: a star needs 3 to 100 points, got 101 {i}"}},
        {{{"type", "star"}, {"rect", {0, 0, 5, 5}}, {"innerRadius", 1}}, {}},
        {{{"type", "star"}, {"rect", {0, 0, 5, 5}}, {"innerRadius", 0}},
         {"error invalid_value at items[0].innerRadius: innerRadius is a fraction of the outer "
          "radius, greater than 0 and at most 1 {i}"}},
        {{{"type", "polygon"}, {"rect", {0, 0, 5, 5}}, {"sides", 2}},
         {"error invalid_value at items[0].sides: a polygon needs 3 to 100 sides, got 2 {i}"}},
        {{{"type", "polygon"}, {"points", {{1, 1}}}},
         {"error invalid_geometry at items[0].points: a path needs at least 2 points, got 1 {i}"}},
        {{{"type", "stamp"}, {"emoji", " \n"}, {"at", {1, 1}}},
         {"error empty_text at items[0].emoji: emoji must not be empty {i}"}},
        {{{"type", "stamp"}, {"emoji", eightFlags}, {"at", {1, 1}}}, {}},
        {{{"type", "stamp"}, {"emoji", nineFlags}, {"at", {1, 1}}},
         {"warning invalid_value at items[0].emoji: 9 characters is long for a stamp; it is drawn "
          "small to fit {i}"}},
        {{{"type", "stamp"}, {"stamp", "heart"}, {"rect", {0, 0, 5, 5}}, {"size", 40}},
         {"warning invalid_value at items[0].size: size is ignored when the stamp has a rect {i}"}},
        {{{"type", "stamp"}, {"stamp", "heart"}, {"at", {1, 1}}, {"size", 0}},
         {"error invalid_value at items[0].size: stamp size must be a positive number of pixels "
          "{i}"}},
    });
    // A free polygon's rotation cannot be written in JSON, so these are built in memory.
    const auto polygonLines = [](double rotation) {
        Document document = documentWithItems(json::array(), 100, 50);
        document.items.emplace_back("i",
                                    ItemPolygon(ItemPolygon::Vertices{{{1, 1}, {2, 2}}}, rotation));
        return problemLines(document);
    };
    const std::string twoPoints =
        "error invalid_geometry at items[0].points: a polygon needs at least 3 points, got 2 {i}";
    EXPECT_EQ(polygonLines(15),
              (Lines{twoPoints, "warning invalid_value at items[0].rotation: rotation is ignored "
                                "for a polygon given by points {i}"}));
    EXPECT_EQ(polygonLines(-0.0), Lines{twoPoints});
}

TEST(ValidatorItemChecksTest, ChecksAnchors) {
    const auto rectAnchored = [](json anchor) {
        return json{{"type", "rectangle"}, {"rect", {{"anchor", anchor}}}};
    };
    expectCases({
        {rectAnchored({{"ocr", "("}, {"match", "regex"}, {"occurrence", -1}}),
         {"error invalid_anchor at items[0].rect.anchor.ocr: '(' is not a valid regular "
          "expression {i}",
          "error invalid_anchor at items[0].rect.anchor.occurrence: occurrence must be 0 or more "
          "{i}"}},
        {rectAnchored({{"ocr", "  "}, {"match", "regex"}}),
         {"error invalid_anchor at items[0].rect.anchor.ocr: OCR anchor text must not be empty "
          "{i}"}},
        {rectAnchored({{"ocr", "Total: \\d+"}, {"match", "regex"}}), {}},
        {rectAnchored({{"ax", {{"title", ""}}}}), {}},
        {rectAnchored({{"ax", {{"role", "AXButton"}}}, {"occurrence", -2}}),
         {"error invalid_anchor at items[0].rect.anchor.occurrence: occurrence must be 0 or more "
          "{i}"}},
        {{{"type", "arrow"}, {"from", {{"anchor", {{"ocr", ""}}}}}, {"to", {1, 1}}},
         {"error invalid_anchor at items[0].from.anchor.ocr: OCR anchor text must not be empty "
          "{i}"}},
    });
    Document document = documentWithItems(json::array(), 100, 50);
    document.items.emplace_back(
        "i", ItemFill{.at = Position::anchored(VornAnchor::ax({})), .tolerance = 0.1});
    document.items.emplace_back(
        "j",
        ItemFill{.at = Position::anchored(VornAnchor::point({std::nan(""), 1})), .tolerance = 0.1});
    EXPECT_EQ(problemLines(document),
              (Lines{"error invalid_anchor at items[0].at.anchor.ax: an ax anchor needs at least "
                     "one of role, title, identifier, value {i}",
                     "error invalid_anchor at items[1].at.anchor.point: coordinates must be finite "
                     "numbers {j}"}));
}

TEST(ValidatorItemChecksTest, ChecksStyles) {
    const auto styled = [](json style) {
        return json{{"type", "rectangle"}, {"rect", {0, 0, 5, 5}}, {"style", style}};
    };
    std::string known;
    for (const auto& name : StyleLibrary::builtIn().names())
        known += (known.empty() ? "" : ", ") + name;
    const std::string alias = StyleLibrary::aliases().begin()->first;
    expectCases({
        {styled("nonesuch"),
         {"error unknown_preset at items[0].style.preset: unknown style preset 'nonesuch'; known "
          "presets: " +
          known + " {i}"}},
        {styled(alias), {}},
        {styled({{"opacity", 1.5},
                 {"stroke", {{"width", -1}, {"dash", {0, 0}}}},
                 {"size", 0},
                 {"font", " \t"},
                 {"shadow", {{"radius", -3}}}}),
         {"error invalid_value at items[0].style.opacity: opacity must be between 0 and 1 {i}",
          "error invalid_value at items[0].style.stroke.width: stroke width must not be negative "
          "{i}",
          "error invalid_value at items[0].style.stroke.dash: dash lengths must be non-negative "
          "and not all zero {i}",
          "error invalid_value at items[0].style.size: font size must be positive {i}",
          "error invalid_value at items[0].style.font: font name must not be empty {i}",
          "error invalid_value at items[0].style.shadow.radius: shadow radius must not be "
          "negative {i}"}},
        {styled({{"stroke", {{"dash", {4, 0}}}}}), {}},
        {styled({{"stroke", {{"dash", json::array()}}}}), {}},
        {styled({{"stroke", {{"dash", {4, -1}}}}}),
         {"error invalid_value at items[0].style.stroke.dash: dash lengths must be non-negative "
          "and not all zero {i}"}},
    });
}

TEST(ValidatorItemChecksTest, ADuplicateIdentifierStillLetsTheItemBeChecked) {
    const auto document =
        documentWithItems({{{"id", "a"}, {"type", "step"}, {"at", {1, 1}}, {"number", 1}},
                           {{"id", "a"},
                            {"type", "step"},
                            {"at", {1, 1}},
                            {"number", 1},
                            {"auto", false},
                            {"style", {{"opacity", 2}}}}},
                          100, 50);
    EXPECT_EQ(problemLines(document),
              (Lines{"error duplicate_id at items[1].id: id 'a' is already used by items[0] {a}",
                     "error invalid_value at items[1].style.opacity: opacity must be between 0 "
                     "and 1 {a}"}));
}

} // namespace
} // namespace vorn
