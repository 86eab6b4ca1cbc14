// The document-level checks: canvas, cut-outs, crop, identifiers, asset references, the stamp
// style-size warning, and the number texts of messages.
#include "VornDocument/Document/Validator.hpp"

#include "VornDocument/Document/ValidationTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Lines = std::vector<std::string>;
using json = nlohmann::ordered_json;

json canvasOf(int width, int height, json extra = json::object()) {
    json canvas = {{"width", width}, {"height", height}};
    canvas.update(extra);
    return canvas;
}

json rect(const char* id, json box) { return {{"id", id}, {"type", "rectangle"}, {"rect", box}}; }

TEST(DocumentValidationTest, AValidDocumentHasNoProblems) {
    const auto problems = documentWithItems(json::array({rect("a", {0, 0, 10, 10})}))
                              .validate(StyleLibrary::builtIn(), std::nullopt);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(hasErrors(problems));
}

TEST(DocumentValidationTest, ReportsCanvasProblemsInOrder) {
    struct Case {
        json canvas;
        Lines expected;
    };
    const Case cases[] = {
        {canvasOf(0, 600),
         {"error invalid_canvas at canvas: canvas width and height must be positive, got 0x600"}},
        {canvasOf(10, 10, {{"scale", 0}, {"padding", -1}, {"cornerRadius", -0.5}}),
         {"error invalid_canvas at canvas.scale: scale must be positive",
          "error invalid_canvas at canvas.padding: padding must not be negative",
          "error invalid_canvas at canvas.cornerRadius: cornerRadius must not be negative"}},
        {canvasOf(10, 10, {{"border", {{"width", -2}}}}),
         {"error invalid_value at canvas.border.width: border width must be 0 or more"}},
        {canvasOf(10, 10, {{"border", {{"width", 0}}}}), {}},
        {canvasOf(
             10, 10,
             {{"edgeEffect", {{"type", "torn"}, {"sides", json::array()}, {"jaggedness", 0}}}}),
         {"error invalid_value at canvas.edgeEffect.sides: a torn edge needs at least one side",
          "error invalid_value at canvas.edgeEffect.jaggedness: jaggedness must be positive"}},
        {canvasOf(10, 10,
                  {{"edgeEffect", {{"type", "fade"}, {"sides", json::array()}, {"width", -1}}}}),
         {"error invalid_value at canvas.edgeEffect.sides: a fade needs at least one side",
          "error invalid_value at canvas.edgeEffect.width: fade width must be positive"}},
        {canvasOf(10, 10, {{"subject", {{"method", "subject"}, {"mask", "mask.png"}}}}),
         {"error invalid_asset_path at canvas.subject.mask: 'mask.png' is not a valid asset "
          "reference; use \"assets/<file name>\""}},
        {canvasOf(10, 10, {{"background", {{"type", "gradient"}, {"colors", {"#FF0000"}}}}}),
         {"error invalid_value at canvas.background.colors: a gradient needs at least 2 colors"}},
        {canvasOf(10, 10,
                  {{"background", {{"type", "gradient"}, {"colors", {"#FF0000", "#00FF00"}}}}}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canvas.dump());
        EXPECT_EQ(problemLines(documentFromJSON({{"canvas", c.canvas}})), c.expected);
    }
}

TEST(DocumentValidationTest, ReportsNonFiniteCanvasValuesAsTheRulesSay) {
    DocumentCanvas canvas{.width = 10, .height = 10};
    canvas.scale = std::nan("");
    canvas.padding = std::nan("");      // only a value below 0 is reported
    canvas.cornerRadius = std::nan(""); // likewise
    canvas.border = CanvasBorder{.width = std::numeric_limits<double>::infinity()};
    canvas.edgeEffect = EdgeEffect::torn(EdgeSides::all, std::nan(""));
    EXPECT_EQ(problemLines(Document(canvas)),
              (Lines{"error invalid_canvas at canvas.scale: scale must be positive",
                     "error invalid_value at canvas.border.width: border width must be 0 or more",
                     "error invalid_value at canvas.edgeEffect.jaggedness: jaggedness must be "
                     "positive"}));
    canvas = DocumentCanvas{.width = 10, .height = 10};
    canvas.border = CanvasBorder{.width = -0.0};
    EXPECT_TRUE(problemLines(Document(canvas)).empty());
}

TEST(DocumentValidationTest, ChecksEachCutoutAndEachAxisAsAWhole) {
    struct Case {
        json cutouts;
        Lines expected;
    };
    const auto cut = [](const char* axis, json from, json to) {
        return json{{"axis", axis}, {"from", from}, {"to", to}};
    };
    const Case cases[] = {
        {{cut("horizontal", 10.2, 10.4)},
         {"error invalid_geometry at canvas.cutouts[0]: a cutout must remove at least one whole "
          "pixel (from 10.2 to 10.4)"}},
        {{cut("horizontal", -20, 40)},
         {"warning out_of_bounds at canvas.cutouts[0]: cutout -20...40 extends past the image "
          "(0...100); clamped"}},
        {{cut("horizontal", 140, 120)},
         {"error out_of_bounds at canvas.cutouts[0]: cutout 140...120 is outside the image "
          "(0...100)"}},
        {{cut("vertical", 180, 220)},
         {"warning out_of_bounds at canvas.cutouts[0]: cutout 180...220 extends past the image "
          "(0...200); clamped"}},
        {{cut("horizontal", 0, 60), cut("horizontal", 50, 100)},
         {"error invalid_geometry at canvas.cutouts: the horizontal cutouts remove the whole "
          "image; leave at least one row"}},
        {{cut("vertical", 0, 200), cut("horizontal", 10, 20)},
         {"error invalid_geometry at canvas.cutouts: the vertical cutouts remove the whole image; "
          "leave at least one column"}},
        {json::array(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutouts.dump());
        EXPECT_EQ(problemLines(
                      documentFromJSON({{"canvas", canvasOf(200, 100, {{"cutouts", c.cutouts}})}})),
                  c.expected);
    }
    DocumentCanvas canvas{.width = 200, .height = 100};
    canvas.cutouts = {Cutout{.from = std::nan(""), .to = 3}};
    EXPECT_EQ(problemLines(Document(canvas)),
              (Lines{"error invalid_geometry at canvas.cutouts[0]: cutout from and to must be "
                     "finite numbers"}));
}

TEST(DocumentValidationTest, ChecksTheCropAgainstTheContentSize) {
    struct Case {
        json canvas;
        json crop;
        Lines expected;
    };
    const Case cases[] = {
        {canvasOf(500, 300),
         {0, 0, 0, 10},
         {"error invalid_geometry at crop: crop must have a positive width and height"}},
        {canvasOf(500, 300),
         {0, 0, 501, 300},
         {"error out_of_bounds at crop: crop [0, 0, 501, 300] is not inside the 500x300 image"}},
        {canvasOf(500, 300),
         {10, 20, 600.5, 400},
         {"error out_of_bounds at crop: crop [10, 20, 600.5, 400] is not inside the 500x300 "
          "image"}},
        {canvasOf(500, 300, {{"cutouts", {{{"axis", "horizontal"}, {"from", 100}, {"to", 150}}}}}),
         {0, 0, 500, 300},
         {"error out_of_bounds at crop: crop [0, 0, 500, 300] is not inside the 500x250 image"}},
        {canvasOf(500, 300), {0, 0, 500, 300}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop.dump());
        EXPECT_EQ(problemLines(documentFromJSON({{"canvas", c.canvas}, {"crop", c.crop}})),
                  c.expected);
    }
}

TEST(DocumentValidationTest, ChecksIdentifiersExactly) {
    const auto box = json{0, 0, 1, 1};
    EXPECT_EQ(problemLines(documentWithItems({rect("a", box), rect("a", box), rect("a", box)})),
              (Lines{"error duplicate_id at items[1].id: id 'a' is already used by items[0] {a}",
                     "error duplicate_id at items[2].id: id 'a' is already used by items[0] {a}"}));
    EXPECT_EQ(
        problemLines(documentWithItems({rect(" ", box), rect("", box), rect("\t\u3000", box)})),
        (Lines{"error empty_id at items[0].id: item id must not be empty { }",
               "error empty_id at items[1].id: item id must not be empty",
               "error empty_id at items[2].id: item id must not be empty {\t\u3000}"}));
    EXPECT_TRUE(problemLines(documentWithItems({rect("a", box), rect("a ", box), rect("A", box),
                                                rect("\n", box)}))
                    .empty());
}

TEST(DocumentValidationTest, AFaultyCanvasStillLetsEveryItemBeChecked) {
    // The content is 0 wide, so any point right of 0 is outside it.
    const auto document = documentFromJSON(
        {{"canvas", canvasOf(0, 600)},
         {"items", {{{"id", "t"}, {"type", "text"}, {"at", {5, 5}}, {"text", "hi"}}}}});
    EXPECT_EQ(problemLines(document),
              (Lines{"error invalid_canvas at canvas: canvas width and height must be positive, "
                     "got 0x600",
                     "warning out_of_bounds at items[0].at: point [5, 5] is outside the 0x600 "
                     "image {t}"}));
}

TEST(DocumentValidationTest, ChecksAssetReferencesAgainstThePackage) {
    const auto withBackground = [](const char* asset) {
        return documentFromJSON(
            {{"canvas",
              canvasOf(10, 10, {{"background", {{"type", "image"}, {"asset", asset}}}})}});
    };
    EXPECT_EQ(problemLines(withBackground("logo.png")),
              (Lines{"error invalid_asset_path at canvas.background.asset: 'logo.png' is not a "
                     "valid asset reference; use \"assets/<file name>\""}));
    EXPECT_EQ(problemLines(withBackground("assets/.hidden")).size(), 1U);
    EXPECT_EQ(problemLines(withBackground("Assets/logo.png")).size(), 1U);
    EXPECT_EQ(problemLines(withBackground("assets/a/b.png")).size(), 1U);
    EXPECT_TRUE(problemLines(withBackground("assets/logo.png")).empty());
    EXPECT_EQ(problemLines(withBackground("assets/logo.png"), std::set<std::string>{"other.png"}),
              (Lines{"error missing_asset at canvas.background.asset: asset 'assets/logo.png' is "
                     "not in the package"}));
    EXPECT_TRUE(
        problemLines(withBackground("assets/logo.png"), std::set<std::string>{"logo.png"}).empty());
}

TEST(DocumentValidationTest, WarnsWhenAStampTakesItsSizeFromTheStyle) {
    const auto stamp = [](json extra) {
        json item = {
            {"id", "s"}, {"type", "stamp"}, {"stamp", "checkmark"}, {"style", {{"size", 40}}}};
        item.update(extra);
        return item;
    };
    const std::string warning =
        "warning invalid_value at items[0].style.size: a stamp's side is set by its own 'size' "
        "(or a 'rect'), not 'style.size', which is ignored for stamps {s}";
    EXPECT_EQ(problemLines(documentWithItems({stamp({{"at", {5, 5}}})})), Lines{warning});
    EXPECT_EQ(problemLines(documentWithItems({stamp({{"rect", {0, 0, 10, 10}}})})), Lines{warning});
    EXPECT_TRUE(problemLines(documentWithItems({stamp({{"at", {5, 5}}, {"size", 30}})})).empty());
}

TEST(DocumentValidationTest, WritesNumbersForMessages) {
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"}, {-0.0, "0"},  {2.5, "2.5"},
        {-3, "-3"}, {0.1, "0.1"}, {999999999999999, "999999999999999"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Validator::fmtN(value), text) << value;
    // Beyond integers, any text that reads back as the same double.
    for (const double value : {1e15, -1e15, 1e300, 123456.789}) {
        const std::string text = Validator::fmtN(value);
        EXPECT_EQ(std::stod(text), value) << text;
        EXPECT_NE(text, "1000000000000000");
    }
    EXPECT_EQ(Validator::fmt(PixelRect{0, 0, 12.5, 40}), "[0, 0, 12.5, 40]");
}

} // namespace
} // namespace vorn
