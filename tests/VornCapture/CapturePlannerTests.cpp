#include "VornCapture/CapturePlanner.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

DisplayInfo display(std::uint32_t id, ScreenRect frame, double scale = 1, bool primary = false) {
    return DisplayInfo{id, "D", frame, scale, primary};
}

WindowInfo window(std::uint32_t id, std::int32_t pid, ScreenRect frame,
                  std::optional<std::string> bundle = {}, std::int64_t layer = 0,
                  bool onScreen = true) {
    WindowInfo w;
    w.id = id;
    w.processID = pid;
    w.frame = frame;
    w.bundleIdentifier = std::move(bundle);
    w.layer = layer;
    w.isOnScreen = onScreen;
    return w;
}

CaptureScene twoDisplays() {
    CaptureScene scene;
    scene.displays = {display(1, {0, 0, 1920, 1080}, 1, true), display(2, {1920, 0, 1440, 900}, 2)};
    scene.ownProcessID = 10;
    return scene;
}

CaptureRequest request(CaptureTarget target) {
    CaptureRequest r(std::move(target));
    r.excludedBundleIDs = {"com.secret"};
    return r;
}

TEST(CapturePlannerTest, RefusesBadRequestsWithTheirMessages) {
    auto scene = twoDisplays();
    scene.windows = {window(5, 20, {10, 10, 100, 100}, "com.secret"),
                     window(6, 21, {10, 10, 0, 100}), window(7, 22, {10, 10, 100, 100})};
    struct Case {
        CaptureRequest request;
        bool noDisplays;
        VornError::Code code;
        std::string message;
    };
    auto maxed = [](std::int64_t m) {
        auto r = request(CaptureTarget::display(1));
        r.maxDimension = m;
        return r;
    };
    const Case cases[] = {
        {maxed(0), true, VornError::Code::invalidArgument,
         "max_dimension must be greater than 0 (got 0)."},
        {maxed(-3), false, VornError::Code::invalidArgument,
         "max_dimension must be greater than 0 (got -3)."},
        {request(CaptureTarget::device("x")), true, VornError::Code::displayNotFound,
         "No displays are available to capture."},
        {request(CaptureTarget::device("x")), false, VornError::Code::unsupported,
         "An iPhone or iPad is captured from its USB stream, not from the computer's screen."},
        {request(CaptureTarget::display(9)), false, VornError::Code::displayNotFound,
         "No display with id 9."},
        {request(CaptureTarget::window(99)), false, VornError::Code::windowNotFound,
         "No window with id 99."},
        {request(CaptureTarget::window(5)), false, VornError::Code::excludedByPolicy,
         "Window 5 belongs to an excluded app (com.secret)."},
        {request(CaptureTarget::window(6)), false, VornError::Code::windowNotFound,
         "Window 6 has an empty frame."},
        {request(CaptureTarget::region({0, 0, 0, 100})), false, VornError::Code::invalidArgument,
         "Region must have a positive, finite size (got 0.0x100.0)."},
        {request(CaptureTarget::region({5000, 0, 100, 100})), false,
         VornError::Code::invalidArgument,
         "Region 5000.0,0.0 100.0x100.0 does not intersect any display."},
        {request(CaptureTarget::app(" COM.Secret ")), false, VornError::Code::excludedByPolicy,
         " COM.Secret  is an excluded app."},
        {request(CaptureTarget::app("com.gone")), false, VornError::Code::appNotRunning,
         "com.gone has no on-screen windows."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CaptureScene s = scene;
        if (c.noDisplays) s.displays.clear();
        test::expectVornError([&] { CapturePlanner::plan(c.request, s); }, c.code, c.message);
    }
}

TEST(CapturePlannerTest, WindowOfAnExcludedAppWithoutBundleHasNoParentheses) {
    auto scene = twoDisplays();
    scene.windows = {window(3, 10, {0, 0, 50, 50})}; // the app's own furniture-less window
    test::expectVornError([&] { CapturePlanner::plan(request(CaptureTarget::window(3)), scene); },
                          VornError::Code::excludedByPolicy,
                          "Window 3 belongs to an excluded app.");
}

TEST(CapturePlannerTest, PlansADisplayAsOneNativeSliceWithCleanDesk) {
    auto scene = twoDisplays();
    scene.windows = {window(40, 40, {0, 0, 1920, 1080}, "com.apple.finder", -2147483603),
                     window(41, 41, {100, 100, 400, 300}, "com.front")};
    auto r = request(CaptureTarget::display(2));
    r.cleanDesk = {CleanDeskItem::desktopIcons};
    const auto plan = std::get<CompositePlan>(CapturePlanner::plan(r, scene));
    ASSERT_EQ(plan.slices.size(), 1u);
    EXPECT_EQ(plan.canvasSize, (PixelSize{2880, 1800}));
    EXPECT_TRUE(plan.isSingleNativeSlice());
    EXPECT_EQ(plan.cleanDesk, r.cleanDesk);
    EXPECT_EQ(plan.frontmostProcessID, 41);
    EXPECT_TRUE(plan.maskedWindowIDs.empty()); // the Finder window lies on the other display

    const auto first = std::get<CompositePlan>(CapturePlanner::plan(
        [&] {
            auto q = r;
            q.target = CaptureTarget::display(1);
            return q;
        }(),
        scene));
    EXPECT_EQ(first.maskedWindowIDs, (std::vector<std::uint32_t>{40}));
}

TEST(CapturePlannerTest, RegionAcrossScalesGivesTwoSlicesOnAScaleTwoCanvas) {
    const auto plan = std::get<CompositePlan>(
        CapturePlanner::plan(request(CaptureTarget::region({1820, 100, 200, 100})), twoDisplays()));
    ASSERT_EQ(plan.slices.size(), 2u);
    EXPECT_EQ(plan.scale, 2);
    EXPECT_EQ(plan.canvasSize, (PixelSize{400, 200}));
    const auto& low = plan.slices[0];
    EXPECT_EQ(low.displayID, 1u);
    EXPECT_EQ(low.sourceRect, (ScreenRect{1820, 100, 100, 100}));
    EXPECT_EQ(low.capturePixelSize, (PixelSize{100, 100}));
    EXPECT_EQ(low.destination, (PixelRect{0, 0, 200, 200}));
    EXPECT_EQ(plan.slices[1].destination, (PixelRect{200, 0, 200, 200}));
    EXPECT_FALSE(plan.isSingleNativeSlice());
}

TEST(CapturePlannerTest, MaxDimensionOneGivesAOnePixelOutput) {
    auto r = request(CaptureTarget::region({0, 0, 300, 100}));
    r.maxDimension = 1;
    const auto plan = std::get<CompositePlan>(CapturePlanner::plan(r, twoDisplays()));
    EXPECT_EQ(plan.outputSize, (PixelSize{1, 1}));
}

TEST(CapturePlannerTest, WindowPlanUsesTheBestDisplayAndAFallbackMaskingOthers) {
    auto scene = twoDisplays();
    scene.windows = {window(8, 30, {2000, 100, 200, 100}), window(9, 31, {2100, 150, 50, 50}),
                     window(11, 32, {0, 0, 10, 10})};
    const auto plan =
        std::get<WindowCapturePlan>(CapturePlanner::plan(request(CaptureTarget::window(8)), scene));
    EXPECT_EQ(plan.displayID, 2u);
    EXPECT_EQ(plan.expectedPixelSize, (PixelSize{400, 200}));
    ASSERT_TRUE(plan.fallback);
    EXPECT_EQ(plan.fallback->onlyWindowID, 8u);
    EXPECT_EQ(plan.fallback->maskedWindowIDs, (std::vector<std::uint32_t>{9}));

    scene.windows = {window(8, 30, {9000, 9000, 200, 100})};
    const auto away =
        std::get<WindowCapturePlan>(CapturePlanner::plan(request(CaptureTarget::window(8)), scene));
    EXPECT_EQ(away.displayID, 1u); // the primary display
    EXPECT_FALSE(away.fallback);
}

TEST(CapturePlannerTest, AppCaptureMatchesLooselyAndMasksOthers) {
    auto scene = twoDisplays();
    scene.windows = {window(1, 50, {120, 120, 50, 50}, "com.other"),
                     window(2, 40, {100, 100, 200, 200}, "com.app"),
                     window(3, 40, {0, 0, 1000, 1000}, "com.app", 3),
                     window(4, 40, {500, 500, 100, 100}, "COM.APP", 0, false)};
    const auto plan = std::get<CompositePlan>(
        CapturePlanner::plan(request(CaptureTarget::app(" Com.App ")), scene));
    EXPECT_EQ(plan.screenRect, (ScreenRect{100, 100, 200, 200}));
    EXPECT_EQ(plan.onlyBundleIdentifier, " Com.App ");
    EXPECT_EQ(plan.maskedWindowIDs, (std::vector<std::uint32_t>{1}));
}

TEST(CapturePlannerTest, OnlyPlainRegionsUseTheRectangleCapture) {
    CaptureScene scene = twoDisplays();
    scene.ownProcessID = 0;
    auto plainRequest = CaptureRequest(CaptureTarget::region({0, 0, 100, 100}));
    plainRequest.excludedBundleIDs = {};
    const auto plain = std::get<CompositePlan>(CapturePlanner::plan(plainRequest, scene));
    EXPECT_TRUE(CapturePlanner::canUseSystemRectCapture(plain, plainRequest));

    auto cursor = plainRequest;
    cursor.showsCursor = true;
    auto hdr = plainRequest;
    hdr.dynamicRange = CaptureDynamicRange::hdrIfAvailable;
    for (const auto& r : {cursor, hdr})
        EXPECT_FALSE(CapturePlanner::canUseSystemRectCapture(plain, r));
    auto withClean = plainRequest;
    withClean.cleanDesk = {CleanDeskItem::dock};
    EXPECT_FALSE(CapturePlanner::canUseSystemRectCapture(
        std::get<CompositePlan>(CapturePlanner::plan(withClean, scene)), withClean));
    EXPECT_FALSE(CapturePlanner::canUseSystemRectCapture(
        std::get<CompositePlan>(
            CapturePlanner::plan(request(CaptureTarget::region({0, 0, 10, 10})), scene)),
        plainRequest));
    auto displayRequest = plainRequest;
    displayRequest.target = CaptureTarget::display(1);
    EXPECT_FALSE(CapturePlanner::canUseSystemRectCapture(
        std::get<CompositePlan>(CapturePlanner::plan(displayRequest, scene)), displayRequest));
}

TEST(CapturePlannerTest, MetadataFollowsTheDeliveredSize) {
    const auto plan = std::get<CompositePlan>(
        CapturePlanner::plan(request(CaptureTarget::region({0, 0, 200, 100})), twoDisplays()));
    const auto half =
        CapturePlanner::metadata(plan, {100, 50}, twoDisplays(), std::nullopt, Date{});
    EXPECT_EQ(half.scale, 0.5);
    EXPECT_FALSE(half.axisScales);

    WindowCapturePlan windowPlan{window(4, 1, {10, 20, 100, 50}),
                                 1,
                                 2,
                                 {200, 100},
                                 WindowShadow::exclude,
                                 std::nullopt,
                                 std::nullopt};
    const auto empty = CapturePlanner::metadata(windowPlan, {0, 0}, 2, std::nullopt, {0, 0},
                                                twoDisplays(), Date{});
    EXPECT_EQ(empty.scale, 2);
    EXPECT_EQ(empty.target, CaptureTarget::window(4));
    EXPECT_EQ(empty.window->id, 4u);
}

} // namespace
} // namespace vorn
