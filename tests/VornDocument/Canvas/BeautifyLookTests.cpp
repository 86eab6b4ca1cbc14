#include "VornDocument/Canvas/BeautifyLook.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <unordered_set>

namespace vorn {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const RGBAColor red{255, 0, 0, 255};
const RGBAColor blue{0, 0, 255, 255};

BeautifyFrame frame(std::int64_t width, std::int64_t height, double scale = 1) {
    BeautifyFrame out;
    out.width = width;
    out.height = height;
    out.scale = scale;
    return out;
}

BeautifyLook plainLook() {
    BeautifyLook look = BeautifyLook::standard();
    look.balance = false;
    look.trimsTransparentEdges = false;
    return look;
}

TEST(BeautifyLookTest, StandardLook) {
    const auto& look = BeautifyLook::standard();
    EXPECT_EQ(look.name, std::nullopt);
    EXPECT_EQ(look.background, CanvasBackground::wallpaper("night-shift"));
    EXPECT_FALSE(look.matchesBackground);
    EXPECT_TRUE(look.balance);
    EXPECT_TRUE(look.trimsTransparentEdges);
    EXPECT_EQ(look.padding, std::nullopt);
    EXPECT_EQ(look.cornerRadius, 12);
    EXPECT_EQ(look.shadowRadius, 28);
    EXPECT_EQ(BeautifyLook::maximumSaved, 12u);
    EXPECT_EQ(BeautifyLook::shadowColor.hex(), "#00000059");
}

TEST(BeautifyLookTest, AutomaticPaddingGrowsWithTheImageWithinLimits) {
    const std::tuple<double, double, double, double> cases[] = {
        {1200, 800, 2, 72}, {100, 100, 1, 24},  {4000, 1000, 1, 96},
        {1000, 500, 1, 60}, {1000, 500, 0, 60}, {1000, 500, -inf, 60},
    };
    for (const auto& [width, height, scale, padding] : cases)
        EXPECT_EQ(BeautifyLook::autoPadding(width, height, scale), padding)
            << width << "x" << height << " @" << scale;
}

TEST(BeautifyLookTest, TrimsCropsToWholePixelBounds) {
    const std::tuple<PixelRect, PixelRect, std::optional<PixelRect>> cases[] = {
        {{0, 0, 200, 200}, {10.4, 10.4, 89.2, 89.2}, PixelRect{10, 10, 90, 90}},
        {{0, 0, 200, 200}, {100, 100, -90, -90}, PixelRect{10, 10, 90, 90}},
        {{0, 0, 200, 200}, {0, 0, 200, 200}, std::nullopt}, // nothing changes
        {{0, 0, 200, 200}, {300, 0, 10, 10}, std::nullopt}, // nothing left
        {{0, 0, 200, 200}, {0, 0, 200, 0.5}, PixelRect{0, 0, 200, 1}},
        {{50, 50, 20, 20}, {0, 0, 60, 60}, PixelRect{50, 50, 10, 10}},
    };
    for (const auto& [crop, bounds, expected] : cases)
        EXPECT_EQ(BeautifyLook::trimmedCrop(crop, bounds), expected);
}

TEST(BeautifyLookTest, AppliesTheStandardLookInPixels) {
    const auto framed = BeautifyLook::standard().applied(frame(1200, 800, 2), BeautifyAnalysis{});
    EXPECT_EQ(framed.crop, std::nullopt);
    EXPECT_EQ(framed.background, CanvasBackground::wallpaper("night-shift"));
    EXPECT_EQ(framed.padding, 72);
    EXPECT_EQ(framed.cornerRadius, 24);
    EXPECT_EQ(framed.shadow, (Shadow{BeautifyLook::shadowColor, 56, 0, 19}));
    EXPECT_EQ(framed.inset, std::nullopt);
    EXPECT_EQ(framed.grain, std::nullopt);
    EXPECT_EQ(framed.size, std::nullopt);
    EXPECT_EQ(framed.watermark, std::nullopt);
}

TEST(BeautifyLookTest, ReplacesEveryFrameField) {
    auto before = frame(400, 300);
    before.shadow = Shadow{red, 3, 1, 1};
    before.inset = CanvasInset{5, red};
    before.grain = 0.1;
    before.mark = CanvasMark{};
    before.size = CanvasSize(CanvasSize::Preset::square);
    before.background = CanvasBackground::solid(red);
    auto look = plainLook();
    look.background.reset();
    look.shadowRadius = 0;
    look.cornerRadius = -4;
    look.padding = 10.5;
    const auto framed = look.applied(before, BeautifyAnalysis{});
    EXPECT_EQ(framed.background, std::nullopt);
    EXPECT_EQ(framed.shadow, std::nullopt);
    EXPECT_EQ(framed.inset, std::nullopt);
    EXPECT_EQ(framed.grain, std::nullopt);
    EXPECT_EQ(framed.mark, std::nullopt);
    EXPECT_EQ(framed.size, std::nullopt);
    EXPECT_EQ(framed.cornerRadius, 0);
    EXPECT_EQ(framed.padding, 11); // halves away from zero
}

TEST(BeautifyLookTest, TrimsThenBalances) {
    BeautifyAnalysis analysis{.opaqueBounds = PixelRect{0, 0, 400, 300},
                              .contentBounds = PixelRect{20, 10, 360, 280}};
    // Opaque bounds covering the whole image leave the crop unset, so balancing gets its turn.
    EXPECT_EQ(BeautifyLook::standard().applied(frame(400, 300), analysis).crop,
              (PixelRect{20, 10, 360, 280}));
    analysis.opaqueBounds = PixelRect{5, 5, 390, 290};
    EXPECT_EQ(BeautifyLook::standard().applied(frame(400, 300), analysis).crop,
              (PixelRect{5, 5, 390, 290}));
    // The automatic padding follows the framed size: 0.06 × 390 = 23.4 points, so 24.
    EXPECT_EQ(BeautifyLook::standard().applied(frame(400, 300), analysis).padding, 24);

    auto existing = frame(400, 300);
    existing.crop = PixelRect{0, 0, 200, 300};
    analysis.opaqueBounds.reset();
    EXPECT_EQ(BeautifyLook::standard().applied(existing, analysis).crop, existing.crop);

    auto lifted = frame(400, 300);
    lifted.subject = CanvasSubject(CanvasSubject::Method::transparent);
    analysis.opaqueBounds = PixelRect{5, 5, 390, 290};
    EXPECT_EQ(BeautifyLook::standard().applied(lifted, analysis).crop, std::nullopt);

    auto cut = frame(400, 300);
    cut.cutouts = {Cutout{Cutout::Axis::horizontal, 100, 200, Cutout::Edge::straight}};
    const auto cutFramed =
        BeautifyLook::standard().applied(cut, {.contentBounds = PixelRect{20, 10, 360, 180}});
    EXPECT_EQ(cutFramed.crop, std::nullopt); // never balanced with cut-outs
    EXPECT_EQ(BeautifyLook::standard().applied(cut, PixelRect{0, 0, 400, 100}).crop,
              (PixelRect{0, 0, 400, 100})); // trimmed against the cut image, 400 × 200
}

TEST(BeautifyLookTest, MatchesInsetsAndGrains) {
    auto look = plainLook();
    look.matchesBackground = true;
    look.inset = 2;
    look.grain = 0.5;
    BeautifyAnalysis analysis{.matchColors = std::vector<RGBAColor>{red}};
    auto framed = look.applied(frame(100, 100, 2), analysis);
    EXPECT_EQ(framed.background, look.background); // one colour is not a gradient
    EXPECT_EQ(framed.inset, (CanvasInset{4, RGBAColors::white}));
    EXPECT_EQ(framed.grain, 0.2);

    analysis.matchColors = std::vector<RGBAColor>{red, blue};
    analysis.edgeColor = blue;
    look.grain = inf;
    look.inset = inf;
    framed = look.applied(frame(100, 100, 2), analysis);
    EXPECT_EQ(framed.background, CanvasBackground::gradient({red, blue}, 135));
    EXPECT_EQ(framed.inset, std::nullopt);
    EXPECT_EQ(framed.grain, std::nullopt);
    look.inset = 1;
    EXPECT_EQ(look.applied(frame(100, 100, 2), analysis).inset, (CanvasInset{2, blue}));
}

TEST(BeautifyLookTest, AppliesAWatermarkOnlyWithContent) {
    auto look = plainLook();
    look.watermark = LookWatermark();
    look.watermark->logo = "brand:acme"; // the logo is resolved by the caller, not here
    EXPECT_EQ(look.applied(frame(100, 100), BeautifyAnalysis{}).watermark, std::nullopt);
    look.watermark->text = "© me";
    look.watermark->position = CanvasWatermark::Position::top;
    const auto watermark = look.applied(frame(100, 100), BeautifyAnalysis{}).watermark;
    ASSERT_TRUE(watermark);
    EXPECT_EQ(watermark->text, "© me");
    EXPECT_EQ(watermark->image, std::nullopt);
    EXPECT_EQ(watermark->position, CanvasWatermark::Position::top);
}

TEST(BeautifyLookTest, NeedsAnalysisForBalanceMatchOrInset) {
    auto look = plainLook();
    EXPECT_FALSE(look.needsAnalysis());
    look.inset = 1;
    EXPECT_TRUE(look.needsAnalysis());
    look = plainLook();
    look.matchesBackground = true;
    EXPECT_TRUE(look.needsAnalysis());
    EXPECT_TRUE(BeautifyLook::standard().needsAnalysis());
}

TEST(BeautifyLookTest, ReproducesAHandBuiltFrame) {
    auto canvas = frame(100, 100, 2);
    canvas.background = CanvasBackground::solid(red);
    canvas.padding = 40;
    canvas.cornerRadius = 10;
    canvas.shadow = Shadow{{0, 0, 0, 0}, 20, 0, 5};
    canvas.inset = CanvasInset{6, red};
    canvas.grain = 0.1;
    canvas.subject = CanvasSubject(CanvasSubject::Method::transparent);
    canvas.watermark = CanvasWatermark();
    canvas.watermark->image = "assets/watermark-acme.png";
    auto look = BeautifyLook::fromCanvas(canvas, "Mine", false, true, false, "other");
    EXPECT_EQ(look.name, "Mine");
    EXPECT_EQ(look.background, canvas.background);
    EXPECT_EQ(look.padding, 20);
    EXPECT_EQ(look.cornerRadius, 5);
    EXPECT_EQ(look.shadowRadius, 0); // a transparent shadow is no shadow
    EXPECT_EQ(look.inset, 3);
    EXPECT_EQ(look.grain, 0.1);
    EXPECT_EQ(look.subject, SubjectChoice::automatic);
    ASSERT_TRUE(look.watermark);
    EXPECT_EQ(look.watermark->logo, "brand:acme");

    canvas.shadow = Shadow{red, 20, 0, 5};
    canvas.watermark->image = "assets/photo.png";
    look = BeautifyLook::fromCanvas(canvas, std::nullopt, true, false, true, "other");
    EXPECT_EQ(look.shadowRadius, 10);
    EXPECT_EQ(look.watermark->logo, "brand:other");
    canvas.watermark->image.reset();
    canvas.watermark->text = "";
    EXPECT_EQ(BeautifyLook::fromCanvas(canvas, {}, true, false, true, "other").watermark,
              std::nullopt);
}

TEST(BeautifyLookTest, ReadsMissingKeysAsTheStandardValues) {
    const auto empty = readDocumentJSON<BeautifyLook>("{}", false);
    auto expected = BeautifyLook::standard();
    expected.balance = false;
    EXPECT_EQ(empty, expected);
    EXPECT_EQ(readDocumentJSON<BeautifyLook>(R"({"background": null})", false).background,
              std::nullopt);
    // A malformed watermark or subject is dropped; the look still loads.
    const auto forgiven = readDocumentJSON<BeautifyLook>(
        R"({"name": "x", "watermark": {"margin": "5%"}, "subject": "sideways"})", false);
    EXPECT_EQ(forgiven.watermark, std::nullopt);
    EXPECT_EQ(forgiven.subject, std::nullopt);
    EXPECT_EQ(forgiven.name, "x");
    EXPECT_EQ(documentReadFailure<BeautifyLook>(R"({"cornerRadius": "big"})", false),
              "invalid document: at cornerRadius: expected a number but found a string instead");
}

TEST(BeautifyLookTest, WritesAndReadsBack) {
    auto look = BeautifyLook::standard();
    EXPECT_EQ(look.toJSON(), nlohmann::ordered_json::parse(R"({
        "background": {"type": "wallpaper", "id": "night-shift"}, "cornerRadius": 12,
        "shadowRadius": 28, "trimsTransparentEdges": true, "balance": true})"));
    look.background.reset();
    EXPECT_TRUE(look.toJSON().at("background").is_null());

    BeautifyLook full{.name = "Launch",
                      .background = CanvasBackground::gradient({red, blue}, 30),
                      .matchesBackground = true,
                      .balance = false,
                      .inset = 2,
                      .grain = 0.1,
                      .padding = 40,
                      .cornerRadius = 8,
                      .shadowRadius = 0,
                      .size = CanvasSize(CanvasSize::Preset::wide),
                      .mark = CanvasMark{CanvasMark::Corner::topLeft},
                      .trimsTransparentEdges = false,
                      .watermark = LookWatermark(),
                      .subject = SubjectChoice::color};
    for (const auto& value : {look, full})
        EXPECT_EQ(readDocumentJSON<BeautifyLook>(value.toJSON().dump(), false), value);
    EXPECT_EQ(full.toJSON().at("match"), true);
    EXPECT_EQ(full.toJSON().at("subject"), "color");

    const std::unordered_set<BeautifyLook> set{look, full, full};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace vorn
