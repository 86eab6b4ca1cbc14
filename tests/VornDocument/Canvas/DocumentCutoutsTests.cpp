#include "VornDocument/Document/Document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

const Cutout rows100to150{Cutout::Axis::horizontal, 100, 150};

Item textAt(std::string id, double x, double y) {
    return Item(std::move(id), ItemText{Position::at(x, y), "t"});
}
Item box(std::string id, double x, double y, double width, double height) {
    return Item(std::move(id), ItemRectangle{Region::rect(x, y, width, height)});
}

std::optional<PixelPoint> textPoint(const Document& document, std::string_view id) {
    return document.item(id)->kind.as<ItemText>()->at.pixelPoint();
}
std::optional<PixelRect> boxRect(const Document& document, std::string_view id) {
    return document.item(id)->kind.as<ItemRectangle>()->rect.pixelRect();
}

Document sample() {
    return Document(DocumentCanvas{.width = 400, .height = 300}, std::nullopt, std::nullopt,
                    {textAt("inside", 10, 120), textAt("after", 10, 200),
                     textAt("onUpper", 10, 150), textAt("before", 10, 50),
                     box("straddles", 5, 80, 40, 100), box("within", 5, 110, 40, 30)});
}

TEST(DocumentCutoutsTest, AddingAStripMovesGeometryOntoTheCutImage) {
    const Document cut = sample().settingCutouts({rows100to150});
    EXPECT_EQ(cut.canvas.cutouts, std::vector<Cutout>{rows100to150});
    const struct {
        const char* id;
        PixelPoint expected;
    } points[] = {
        {"inside", {10, 100}}, {"after", {10, 150}}, {"onUpper", {10, 100}}, {"before", {10, 50}}};
    for (const auto& c : points) EXPECT_EQ(textPoint(cut, c.id), c.expected) << c.id;
    EXPECT_EQ(boxRect(cut, "straddles"), (PixelRect{5, 80, 40, 50}));
    EXPECT_EQ(boxRect(cut, "within"), (PixelRect{5, 100, 40, 1}));
    EXPECT_EQ(cut.items.size(), sample().items.size());

    // Restoring the strip moves the rest back; collapsed geometry comes back at its upper bound.
    const Document restored = cut.settingCutouts({});
    EXPECT_EQ(textPoint(restored, "after"), (PixelPoint{10, 200}));
    EXPECT_EQ(textPoint(restored, "inside"), (PixelPoint{10, 150}));
    EXPECT_EQ(boxRect(restored, "straddles"), (PixelRect{5, 80, 40, 100}));
    EXPECT_EQ(boxRect(restored, "within"), (PixelRect{5, 150, 40, 1}));
}

TEST(DocumentCutoutsTest, AListThatBuildsTheSameMapMovesNothing) {
    const Cutout columns{Cutout::Axis::vertical, 20, 30};
    Document document = sample().settingCutouts({rows100to150, columns});
    const Document before = document;
    // Reordered, with an empty strip and a strip swallowed by another.
    const std::vector<Cutout> same{columns, Cutout{Cutout::Axis::horizontal, 110, 120},
                                   rows100to150, Cutout{Cutout::Axis::horizontal, 40, 40}};
    document.setCutouts(same);
    EXPECT_EQ(document.canvas.cutouts, same);
    EXPECT_EQ(document.items, before.items);
    EXPECT_EQ(document.crop, before.crop);
}

TEST(DocumentCutoutsTest, MapsTheCropAndKeepsSlimRectanglesVisible) {
    Document document = sample();
    document.crop = PixelRect{0, 110, 400, 20};
    document.items = {box("zero", 300, 10, 0, 20), box("slim", 300, 10, 0.4, 20)};
    const Document cut = document.settingCutouts({Cutout{Cutout::Axis::horizontal, 100, 150}});
    EXPECT_EQ(cut.crop, (PixelRect{0, 100, 400, 1}));
    EXPECT_EQ(boxRect(cut, "zero")->width, 0);
    EXPECT_EQ(boxRect(cut, "slim")->width, 1); // far from the strip, yet widened
    EXPECT_EQ(sample().settingCutouts({rows100to150}).crop, std::nullopt);

    // Strips that would take the whole height are ignored on that axis.
    const Document whole = sample().settingCutouts({Cutout{Cutout::Axis::horizontal, 0, 300}});
    EXPECT_EQ(whole.items, sample().items);
}

TEST(DocumentCutoutsTest, AnchoredAndNonFiniteGeometryStays) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const VornAnchor anchor = VornAnchor::ocr("Save");
    Document document(
        DocumentCanvas{.width = 400, .height = 300}, std::nullopt, std::nullopt,
        {Item("arrow", ItemArrow{Position::anchored(anchor), Position::at(10, 200)}),
         Item("callout", ItemCallout{Position::at(10, 200), "hi", Position::anchored(anchor)}),
         Item("blur", ItemBlur{Region::anchored(anchor, 4), 8}),
         Item("odd", ItemText{Position::at(nan, 200), "t"})});
    const Document cut = document.settingCutouts({rows100to150});
    const auto* arrow = cut.item("arrow")->kind.as<ItemArrow>();
    EXPECT_EQ(arrow->from, Position::anchored(anchor));
    EXPECT_EQ(arrow->to, Position::at(10, 150));
    EXPECT_EQ(cut.item("callout")->kind.as<ItemCallout>()->tail, Position::anchored(anchor));
    EXPECT_EQ(cut.item("blur")->kind, document.item("blur")->kind);
    const PixelPoint odd = *cut.item("odd")->kind.as<ItemText>()->at.pixelPoint();
    EXPECT_TRUE(std::isnan(odd.x));
    EXPECT_EQ(odd.y, 150);
}

TEST(DocumentCutoutsTest, TurnedRedactionsStayCoveredWhenCut) {
    const auto redaction = [](std::string id, double y, double rotation) {
        ItemRedact redact{Region::rect(100, y, 60, 20)};
        redact.rotation = rotation;
        return Item(std::move(id), redact);
    };
    Document document(
        DocumentCanvas{.width = 400, .height = 300}, std::nullopt, std::nullopt,
        {redaction("full", 200, 360), redaction("near", 200, 30), redaction("crossed", 140, 30)});
    const Document cut = document.settingCutouts({rows100to150});
    const auto* full = cut.item("full")->kind.as<ItemRedact>();
    EXPECT_EQ(full->rect, Region::rect(100, 150, 60, 20));
    EXPECT_EQ(full->rotation, 360);
    const auto* near = cut.item("near")->kind.as<ItemRedact>();
    EXPECT_EQ(near->rect, Region::rect(100, 150, 60, 20));
    EXPECT_EQ(near->rotation, 30);
    const auto* crossed = cut.item("crossed")->kind.as<ItemRedact>();
    EXPECT_EQ(crossed->rotation, 0);
    const PixelRect box = *crossed->rect.pixelRect();
    EXPECT_EQ(box.minY(), 100); // the seam: the part in the strip is gone
    EXPECT_LT(box.minX(), 100); // the turned corners widen the upright box
    EXPECT_GT(box.maxX(), 160);
}

TEST(DocumentCutoutsTest, WalksEveryKindsPixelGeometryInFieldOrder) {
    std::vector<PixelPoint> seenPoints;
    std::vector<PixelRect> seenRects;
    const Item::PointMap point = [&](PixelPoint p) {
        seenPoints.push_back(p);
        return PixelPoint{p.x + 1, p.y};
    };
    const Item::RectMap rect = [&](PixelRect r) {
        seenRects.push_back(r);
        return PixelRect{r.x, r.y + 1, r.width, r.height};
    };
    ItemMagnifier magnifier{Region::rect(1, 1, 5, 5), Region::rect(20, 20, 10, 10), 2.0};
    const Item mapped = Item("m", magnifier).mappingPixelGeometry(point, rect);
    EXPECT_EQ(seenRects, (std::vector<PixelRect>{{1, 1, 5, 5}, {20, 20, 10, 10}}));
    EXPECT_EQ(mapped.kind.as<ItemMagnifier>()->display, Region::rect(20, 21, 10, 10));
    EXPECT_EQ(mapped.kind.as<ItemMagnifier>()->zoom, 2.0);

    seenPoints.clear();
    const Item pen =
        Item("p", ItemPen{{{1, 1}, {1, 1}, {3, 4}}, 0.3}).mappingPixelGeometry(point, rect);
    EXPECT_EQ(seenPoints.size(), 3u);
    EXPECT_EQ(pen.kind.as<ItemPen>()->points, (std::vector<PixelPoint>{{2, 1}, {2, 1}, {4, 4}}));
    EXPECT_EQ(pen.kind.as<ItemPen>()->smoothing, 0.3);

    Style style;
    style.opacity = 0.5;
    const Item step("s", ItemStep{Position::at(5, 5), 3, false, Position::at(9, 9)}, style, "Step",
                    true, true);
    const Item steps = step.mappingPixelGeometry(point, rect);
    EXPECT_EQ(steps.kind.as<ItemStep>()->target, Position::at(10, 9));
    EXPECT_EQ(steps.style, style);
    EXPECT_EQ(steps.name, "Step");
    EXPECT_TRUE(steps.isHidden && steps.isLocked);
}

} // namespace
} // namespace vorn
