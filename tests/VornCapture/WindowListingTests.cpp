#include "VornCapture/WindowListing.hpp"
#include "VornCapture/WindowOcclusion.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

WindowInfo window(std::uint32_t id, std::int32_t pid, ScreenRect frame, std::int64_t layer = 0,
                  std::optional<std::string> bundle = {}, std::optional<std::string> app = {}) {
    WindowInfo w;
    w.id = id;
    w.processID = pid;
    w.frame = frame;
    w.layer = layer;
    w.bundleIdentifier = std::move(bundle);
    w.appName = std::move(app);
    w.isOnScreen = true;
    return w;
}

std::vector<std::uint32_t> ids(const std::vector<WindowInfo>& windows) {
    std::vector<std::uint32_t> out;
    for (const auto& w : windows) out.push_back(w.id);
    return out;
}

TEST(WindowListOptionsTest, DecodesWithAnOptionalLastKey) {
    const auto options = decodeJSONText<WindowListOptions>(
        R"({"onScreenOnly":true,"includeDesktop":false,"includeMenuBar":true,"excludingBundleIDs":["a"],"excludeOwnApp":false})");
    EXPECT_FALSE(options.appWindowsOnly);
    EXPECT_TRUE(options.includeMenuBar);
    EXPECT_EQ(options.toJSON().size(), 6u);
    EXPECT_EQ(decodeJSON<WindowListOptions>(options.toJSON()), options);
    EXPECT_THROW(
        decodeJSONText<WindowListOptions>(
            R"({"onScreenOnly":true,"includeDesktop":false,"includeMenuBar":true,"excludeOwnApp":false})"),
        VornError);
}

TEST(WindowListingTest, AgentDefaultKeepsOnlyOtherAppsNormalWindows) {
    const std::vector<WindowInfo> windows{
        window(1, 50, {0, 0, 800, 600}, 0, "com.app"),
        window(2, 60, {0, 0, 800, 80}, 0, {}, "Dock"),
        window(3, 61, {0, 0, 40, 24}, 25),
        window(4, 62, {0, 0, 800, 600}, -2147483603),
        window(5, 100, {0, 0, 400, 300}),
    };
    const auto kept = WindowListing::filter(windows, WindowListOptions::agentDefault, 100,
                                            std::nullopt, OwnWindows({}, {5}));
    EXPECT_EQ(ids(kept), (std::vector<std::uint32_t>{1}));
}

TEST(WindowListingTest, DecidesOwnWindowsByProcessOrBundle) {
    const auto w = window(1, 7, {0, 0, 100, 100}, 0, " Com.Kivvo\n");
    WindowListOptions options;
    EXPECT_TRUE(WindowListing::filter({w}, options, 0, "com.kivvo", {}).empty());
    EXPECT_EQ(WindowListing::filter({w}, options, 0, std::nullopt, {}).size(), 1u);
    EXPECT_EQ(WindowListing::filter({w}, options, 500, "com.kivvo", {}).size(), 1u);
    EXPECT_EQ(WindowListing::filter({w}, options, 7, std::nullopt, OwnWindows({1}, {})).size(), 1u);
    options.excludingBundleIDs = {"COM.KIVVO"};
    EXPECT_TRUE(WindowListing::filter({w}, options, 500, std::nullopt, {}).empty());
}

TEST(WindowListingTest, ClassifiesAppWindowsAndBackdrops) {
    EXPECT_TRUE(WindowListing::isAppWindow(window(1, 1, {0, 0, 40, 40})));
    EXPECT_FALSE(WindowListing::isAppWindow(window(1, 1, {0, 0, 39.9, 40})));
    EXPECT_TRUE(WindowListing::isAppWindow(window(1, 1, {0, 0, 90, 90}, 0, {}, "dock")));
    EXPECT_FALSE(WindowListing::isAppWindow(window(1, 1, {0, 0, 90, 90}, 0, "COM.APPLE.DOCK")));
    auto panel = window(1, 1, {0, 0, 90, 90}, 0, "Xfce4-panel");
    panel.shellBundleIdentifier = "com.apple.dock";
    EXPECT_FALSE(WindowListing::isAppWindow(panel));

    const std::vector<DisplayInfo> displays{DisplayInfo{1, "A", {0, 0, 100, 100}, 1, true}};
    EXPECT_TRUE(WindowListing::isScreenBackdrop(window(1, 1, {0.5, 0.5, 99, 99}, -1), displays));
    EXPECT_FALSE(WindowListing::isScreenBackdrop(window(1, 1, {0.5, 0.5, 99, 99}, 0), displays));
    EXPECT_FALSE(WindowListing::isScreenBackdrop(window(1, 1, {1.5, 0, 98.5, 100}, -1), displays));
    EXPECT_FALSE(WindowListing::isScreenBackdrop(window(1, 1, {0, 0, 100, 100}, -1), {}));
}

TEST(WindowListingTest, OrdersFrontToBack) {
    const std::vector<WindowInfo> windows{window(9, 1, {}, 0), window(3, 1, {}, 0),
                                          window(8, 1, {}, 3), window(7, 1, {}, 0),
                                          window(4, 1, {}, 0)};
    EXPECT_EQ(ids(WindowListing::frontToBack(windows, {7, 3, 7})),
              (std::vector<std::uint32_t>{7, 3, 8, 4, 9}));
}

TEST(WindowListingTest, RefreshesOnlyMovedWindows) {
    const auto cached = window(1, 1, {10, 10, 100, 100});
    EXPECT_TRUE(WindowListing::needsRefresh(std::nullopt, std::nullopt));
    EXPECT_FALSE(WindowListing::needsRefresh(cached, std::nullopt));
    EXPECT_FALSE(WindowListing::needsRefresh(cached, ScreenRect{10.5, 10, 100, 100}));
    EXPECT_TRUE(WindowListing::needsRefresh(cached, ScreenRect{10, 10, 100.51, 100}));
}

WindowServerWindow serverWindow(std::uint32_t id, ScreenRect frame, double alpha = 1,
                                std::int64_t layer = 0, std::int32_t pid = 50) {
    return WindowServerWindow(id, pid, std::nullopt, layer, frame, alpha, true);
}

WindowOcclusion occlusion(std::vector<WindowServerWindow> front) {
    const auto target = serverWindow(1, {0, 0, 100, 100});
    front.push_back(target);
    return WindowOcclusion::evaluate(1, WindowServerSnapshot(front, target), 10, {});
}

TEST(WindowOcclusionTest, IgnoresWindowsThatCannotCover) {
    EXPECT_EQ(occlusion({serverWindow(2, {100, 0, 50, 50}), serverWindow(3, {0, 0, 100, 100}, 0.05),
                         serverWindow(4, {0, 0, 100, 100}, 1, 20), serverWindow(5, {0, 0, 100, 39}),
                         serverWindow(6, {0, 0, 100, 100}, 1, 0, 10)}),
              WindowOcclusion::clear());
}

TEST(WindowOcclusionTest, CountsOverlapsOnceAndRoundsTheFraction) {
    EXPECT_EQ(occlusion({serverWindow(2, {0, 0, 50, 100}), serverWindow(3, {50, 0, 50, 100}),
                         serverWindow(4, {40, 0, 20, 100})}),
              WindowOcclusion::covered());
    // 44 × 1 of 10000: 0.0044 → 0.004 → clear; 46 × 1 → 0.005 → partly covered.
    EXPECT_EQ(occlusion({serverWindow(2, {0, 99, 44, 41})}), WindowOcclusion::clear());
    EXPECT_EQ(occlusion({serverWindow(2, {0, 99, 46, 41})}), WindowOcclusion::partlyCovered(0.005));
    EXPECT_EQ(occlusion({serverWindow(2, {0, 0, 100, 98.99})}), WindowOcclusion::covered());
    EXPECT_EQ(occlusion({serverWindow(2, {0, 0, 100, 98.94})}),
              WindowOcclusion::partlyCovered(0.989));
}

TEST(WindowOcclusionTest, AnswersUnknownOrOffScreenWithoutGoodData) {
    EXPECT_EQ(WindowOcclusion::evaluate(1, std::nullopt, 0, {}), WindowOcclusion::unknown());
    const auto target = serverWindow(1, {0, 0, 100, 100});
    EXPECT_EQ(WindowOcclusion::evaluate(1, WindowServerSnapshot({}, target), 0, {}),
              WindowOcclusion::unknown());
    auto hidden = target;
    hidden.isOnScreen = false;
    EXPECT_EQ(WindowOcclusion::evaluate(1, WindowServerSnapshot({}, hidden), 0, {}),
              WindowOcclusion::offScreen());
    auto flat = serverWindow(1, {0, 0, 0, 100});
    EXPECT_EQ(WindowOcclusion::evaluate(1, WindowServerSnapshot({flat}, flat), 0, {}),
              WindowOcclusion::unknown());
    const auto snapshot = WindowServerSnapshot::fromWindows({hidden, serverWindow(2, {})}, 1);
    EXPECT_EQ(snapshot.windows.size(), 1u);
    EXPECT_EQ(snapshot.target, hidden);
}

TEST(WindowOcclusionTest, TurnsResultsIntoWarnings) {
    EXPECT_TRUE(WindowOcclusion::partlyCovered(0.299).warnings().empty());
    ASSERT_EQ(WindowOcclusion::partlyCovered(0.3).warnings().size(), 1u);
    EXPECT_EQ(WindowOcclusion::partlyCovered(0.3).warnings()[0].code, "window_partly_covered");
    EXPECT_EQ(WindowOcclusion::covered().warnings()[0].coverage, 1.0);
    const auto off = WindowOcclusion::offScreen().warnings();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].code, "window_occluded");
    EXPECT_FALSE(off[0].coverage);
    EXPECT_TRUE(WindowOcclusion::clear().warnings().empty());
    EXPECT_TRUE(WindowOcclusion::unknown().warnings().empty());
    EXPECT_EQ(WindowOcclusion::unionArea({{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, -10, 10}}), 275);
}

} // namespace
} // namespace vorn
