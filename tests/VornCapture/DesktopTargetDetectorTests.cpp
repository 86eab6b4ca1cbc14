#include "VornCapture/DesktopTargetDetector.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

namespace detector = DesktopTargetDetector;

WindowInfo window(ScreenRect frame, std::int32_t pid = 50, std::int64_t layer = 0) {
    WindowInfo w;
    w.id = 1;
    w.processID = pid;
    w.frame = frame;
    w.layer = layer;
    w.isOnScreen = true;
    return w;
}

const std::vector<DisplayInfo> twoDisplays = {{1, "A", {0, 0, 100, 100}, 1, true},
                                              {2, "B", {100, 0, 100, 100}, 1, false}};

TEST(DesktopTargetDetectorTest, AnAreaIsTheDesktopWhileOrdinaryWindowsCoverAtMostAFifth) {
    const ScreenRect area{0, 0, 100, 100};
    auto translucent = window({0, 0, 100, 100});
    translucent.alpha = 0.05;
    auto notANumber = window({0, 0, 100, 100});
    notANumber.alpha = std::nan("");
    auto opaque = window({0, 0, 100, 21});
    opaque.alpha = 1;
    auto hidden = window({0, 0, 100, 100});
    hidden.isOnScreen = false;
    struct Case {
        const char* name;
        ScreenRect area;
        std::vector<WindowInfo> windows;
        bool desktop;
    };
    const Case cases[] = {
        {"no windows", area, {}, true},
        {"exactly a fifth", area, {window({0, 0, 100, 20})}, true},
        {"just over a fifth", area, {window({0, 0, 100, 20.01})}, false},
        {"negative size", {100, 100, -100, -100}, {window({0, 0, 100, 20.01})}, false},
        {"two overlapping 15% windows",
         area,
         {window({0, 0, 100, 15}), window({0, 0, 100, 15})},
         true},
        {"two 15% windows side by side",
         area,
         {window({0, 0, 100, 15}), window({0, 50, 100, 15})},
         false},
        {"off every display", {500, 500, 10, 10}, {}, false},
        {"zero width", {10, 10, 0, 10}, {}, false},
        {"own window", area, {window({0, 0, 100, 100}, 7)}, true},
        {"translucent window", area, {translucent}, true},
        {"alpha not a number", area, {notANumber}, true},
        {"opaque window", area, {opaque}, false},
        {"off-screen window", area, {hidden}, true},
        {"floating layer", area, {window({0, 0, 100, 100}, 50, 3)}, true},
        // Half of the area lies off the displays; the window covers 30% of the rest.
        {"partly off screen", {150, -100, 50, 200}, {window({150, 0, 50, 30})}, false},
        // A window on the other display does not reduce the share on the first.
        {"across two displays", {50, 0, 100, 100}, {window({100, 0, 40, 100})}, false},
        {"across two displays, small window", {50, 0, 100, 100}, {window({100, 0, 20, 100})}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detector::isDesktopTarget(c.area, c.windows, twoDisplays, 7), c.desktop);
        EXPECT_EQ(detector::isDesktopTarget(std::nullopt, c.area, c.windows, twoDisplays, 7),
                  c.desktop);
    }
}

TEST(DesktopTargetDetectorTest, AWindowIsTheDesktopBelowTheNormalLayerAndOwnedByTheFileManager) {
    struct Case {
        std::optional<std::string> bundle;
        std::int64_t layer;
        bool desktop;
    };
    const Case cases[] = {
        {"com.apple.finder", -2147483603, true}, {" COM.Apple.Finder\n", -1, true},
        {"com.apple.finder", 0, false},          {std::nullopt, -1, false},
        {"com.example.other", -1, false},
    };
    for (const auto& c : cases) {
        auto w = window({0, 0, 10, 10}, 50, c.layer);
        w.bundleIdentifier = c.bundle;
        SCOPED_TRACE(c.bundle.value_or("none"));
        EXPECT_EQ(detector::isDesktopTarget(w), c.desktop);
        // A given window decides, whatever the area.
        EXPECT_EQ(detector::isDesktopTarget(w, ScreenRect{500, 500, 1, 1}, {}, twoDisplays, -1),
                  c.desktop);
    }
    // The desktop of a Linux file manager plays the design's desktop owner.
    auto pcmanfm = window({0, 0, 10, 10}, 50, -1);
    pcmanfm.bundleIdentifier = "Pcmanfm";
    EXPECT_FALSE(detector::isDesktopTarget(pcmanfm));
    pcmanfm.shellBundleIdentifier = "com.apple.finder";
    EXPECT_TRUE(detector::isDesktopTarget(pcmanfm));
}

TEST(DesktopTargetDetectorTest, KeepsDesktopIconsAndWidgetsOnlyWhenTheDesktopIsTheTarget) {
    const std::set<CleanDeskItem> chosen = {CleanDeskItem::desktopIcons, CleanDeskItem::widgets,
                                            CleanDeskItem::notifications};
    EXPECT_EQ(detector::items(chosen, true), std::set<CleanDeskItem>{CleanDeskItem::notifications});
    EXPECT_EQ(detector::items(chosen, false), chosen);
    EXPECT_EQ(detector::items({CleanDeskItem::dock}, true),
              std::set<CleanDeskItem>{CleanDeskItem::dock});
    EXPECT_EQ(detector::desktopShare, 0.8);
}

TEST(DesktopTargetDetectorTest, UnionCountsOverlapsOnce) {
    struct Case {
        std::vector<ScreenRect> rects;
        double threshold;
        bool exceeds;
    };
    const Case cases[] = {
        {{}, 0, false},
        {{{0, 0, 0, 10}, {5, 0, 0, 10}}, -1, false},
        {{{0, 0, 10, 10}, {0, 0, 10, 10}}, 100, false},
        {{{0, 0, 10, 10}, {5, 5, 10, 10}}, 174.9, true},
        {{{0, 0, 10, 10}, {5, 5, 10, 10}}, 175, false},
        // Rectangles of negative size take no part.
        {{{10, 10, -10, -10}, {0, 20, 10, 10}}, 100, false},
        {{{10, 10, -10, -10}, {0, 20, 10, 10}}, 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        EXPECT_EQ(detector::unionExceeds(c.rects, c.threshold), c.exceeds);
    }
}

} // namespace
} // namespace vorn
