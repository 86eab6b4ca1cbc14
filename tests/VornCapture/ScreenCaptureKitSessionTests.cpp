#include "VornCapture/ScreenCaptureKitSession.hpp"

#include "CaptureFakes.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCore/VornError.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <gtest/gtest.h>

namespace vorn {
namespace {

constexpr std::int32_t ownPID = 10;

WindowInfo window(std::uint32_t id, std::int32_t pid, ScreenRect frame,
                  std::optional<std::string> bundle = {}) {
    WindowInfo w;
    w.id = id;
    w.processID = pid;
    w.frame = frame;
    w.bundleIdentifier = std::move(bundle);
    w.isOnScreen = true;
    return w;
}

// Two displays side by side, an app window on the second, the app's own process listed.
LoadedContent content(std::vector<WindowInfo> windows = {}) {
    LoadedContent loaded;
    loaded.scene.displays = {DisplayInfo{1, "A", {0, 0, 100, 50}, 1, true},
                             DisplayInfo{2, "B", {100, 0, 100, 50}, 2, false}};
    loaded.scene.ownProcessID = ownPID;
    loaded.scene.windows = std::move(windows);
    loaded.content.displays = {{1, {0, 0, 100, 50}}, {2, {100, 0, 100, 50}}};
    loaded.content.applications.push_back({ownPID, "com.kivvo", "Kivvo"});
    for (const auto& w : loaded.scene.windows) {
        ShareableContent::Application app{w.processID, w.bundleIdentifier, w.appName};
        loaded.content.windows.push_back({w.id, w.title, app, w.frame, w.layer, w.isOnScreen});
        loaded.content.applications.push_back(app);
    }
    return loaded;
}

CaptureRequest request(CaptureTarget target) {
    CaptureRequest r(std::move(target));
    r.excludedBundleIDs = {"com.secret"};
    return r;
}

struct SessionFixture : ::testing::Test {
    asio::thread_pool pool{2};
    std::shared_ptr<FakeContentCache> cache = std::make_shared<FakeContentCache>();
    std::shared_ptr<FakeScreenshots> screenshots = std::make_shared<FakeScreenshots>();
    std::shared_ptr<FakeWindowServer> windowServer = std::make_shared<FakeWindowServer>();
    ScreenCaptureConfirmation confirmation;
    bool preflight = true;
    ScreenCaptureKitSession session{pool.get_executor(),
                                    ownPID,
                                    {cache, screenshots, windowServer, &confirmation,
                                     [this] { return preflight; }, [] { return Date{}; }}};

    CapturedImage capture(const CaptureRequest& r, OwnWindows own = {}) {
        return platform::blockingWait(pool.get_executor(), session.capture(r, own));
    }
    VornError failure(const CaptureRequest& r) {
        try {
            capture(r);
        } catch (const VornError& error) {
            return error;
        }
        return VornError::internalError("no error");
    }
};

TEST_F(SessionFixture, CapturesADisplayThroughOneExcludingFilter) {
    cache->current = content({window(5, 20, {110, 10, 20, 20}, "com.secret"),
                              window(6, 21, {120, 10, 20, 20}, "com.app")});
    const auto image = capture(request(CaptureTarget::display(2)));
    const auto sent = screenshots->requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].filter.kind, ContentFilter::Kind::displayExcludingApplications);
    EXPECT_EQ(sent[0].filter.displayID, 2u);
    EXPECT_EQ(sent[0].filter.processIDs, (std::set<std::int32_t>{ownPID, 20}));
    EXPECT_EQ(sent[0].configuration.sourceRect, (ScreenRect{0, 0, 100, 50}));
    EXPECT_EQ(sent[0].configuration.size, (PixelSize{200, 100}));
    EXPECT_EQ(sent[0].configuration.colorSpaceName, "sRGB");
    EXPECT_EQ(image.image.width(), 200);
    EXPECT_EQ(image.metadata.screenOrigin, (ScreenPoint{100, 0}));
    EXPECT_EQ(image.metadata.scale, 2);
    EXPECT_FALSE(image.isHDR);
    EXPECT_FALSE(image.metadata.cleanDesk);
}

TEST_F(SessionFixture, ComposesARegionAcrossDisplaysAndUsesTheRectangleCaptureWhenPlain) {
    cache->current = content();
    auto r = request(CaptureTarget::region({90, 0, 20, 10}));
    r.excludedBundleIDs = {};
    const auto image = capture(r);
    EXPECT_EQ(screenshots->requests().size(), 2u); // the own process keeps the slices apart
    EXPECT_EQ(image.image.width(), 40);
    EXPECT_EQ(image.metadata.pixelSize, (PixelSize{40, 20}));
}

TEST_F(SessionFixture, ReplacesAnUndersizedWindowPictureByTheFallback) {
    cache->current = content({window(7, 30, {110, 10, 50, 40}, "com.app")});
    for (const auto width : {89, 90}) {
        SCOPED_TRACE(width);
        auto fresh = std::make_shared<FakeScreenshots>();
        screenshots->answer = [width](const FakeScreenshots::Request& req) {
            if (req.filter.kind == ContentFilter::Kind::desktopIndependentWindow)
                req.completion(
                    platform::Image(width, 80, platform::PixelFormat::argb32Premultiplied),
                    nullptr);
            else
                FakeScreenshots().answer(req);
        };
        const auto image = capture(request(CaptureTarget::window(7)));
        ASSERT_TRUE(image.metadata.window);
        EXPECT_EQ(image.metadata.window->id, 7u);
        if (width == 89) {
            EXPECT_EQ(image.image.width(), 100); // the fallback composite at scale 2
            EXPECT_EQ(image.metadata.target, CaptureTarget::window(7));
        } else {
            EXPECT_EQ(image.image.width(), 90);
        }
    }
    const auto last = screenshots->requests().back();
    EXPECT_EQ(last.configuration.size, (PixelSize{100, 80}));
    EXPECT_TRUE(last.configuration.ignoreShadowsSingleWindow);
}

TEST_F(SessionFixture, ReportsCleanDeskSkippedAndRefusesACropOutsideTheWindow) {
    cache->current = content({window(7, 30, {110, 10, 50, 40}, "com.app")});
    auto r = request(CaptureTarget::window(7));
    r.cleanDesk = {CleanDeskItem::dock, CleanDeskItem::desktopIcons};
    const auto image = capture(r);
    ASSERT_TRUE(image.metadata.cleanDesk);
    EXPECT_TRUE(image.metadata.cleanDesk->applied.empty());
    ASSERT_EQ(image.metadata.cleanDesk->skipped.size(), 2u);
    EXPECT_EQ(image.metadata.cleanDesk->skipped[0].reason, "window_target");
    ASSERT_TRUE(image.metadata.warnings);

    r.crop = ScreenRect{0, 0, 10, 10};
    const auto error = failure(r);
    EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
    EXPECT_EQ(error.message(), "The area to capture is outside window 7.");
}

TEST_F(SessionFixture, RefreshesAMovedWindowAndAnAppWithoutWindows) {
    cache->current = content({window(7, 30, {110, 10, 50, 40}, "com.app")});
    windowServer->answer =
        WindowServerSnapshot({}, WindowServerWindow(7, 30, {}, 0, {111, 10, 50, 40}, 1, true));
    capture(request(CaptureTarget::window(7)));
    EXPECT_EQ(cache->forcedLoads, 1);

    cache->onLoad = [this](bool forced) {
        if (forced) cache->current = content({window(8, 31, {10, 10, 20, 20}, "com.late")});
    };
    const auto image = capture(request(CaptureTarget::app("com.late")));
    EXPECT_EQ(cache->forcedLoads, 2);
    EXPECT_EQ(image.metadata.screenOrigin, (ScreenPoint{10, 10}));
}

TEST_F(SessionFixture, TheFirstFailingPictureEndsTheCaptureAndDropsTheCache) {
    cache->current = content();
    screenshots->holdBack = true;
    auto r = request(CaptureTarget::region({90, 0, 20, 10}));
    std::thread answerer([this] {
        while (screenshots->requests().size() < 2) std::this_thread::yield();
        screenshots->requests()[1].completion(
            std::nullopt,
            std::make_exception_ptr(PlatformError(
                std::string(CaptureErrorMapper::screenCaptureKitDomain), -3814, "gone")));
        FakeScreenshots().answer(screenshots->requests()[0]); // later: ignored
    });
    const auto error = failure(r);
    answerer.join();
    EXPECT_EQ(error.code(), VornError::Code::displayNotFound);
    EXPECT_EQ(error.message(), "ScreenCaptureKit error -3814: gone");
    EXPECT_EQ(cache->invalidations, 1);
}

TEST_F(SessionFixture, ADisplayMissingFromTheContentFailsAndClearsPermissionOnDenial) {
    cache->current = content();
    cache->current.content.displays.pop_back();
    const auto missing = failure(request(CaptureTarget::display(2)));
    EXPECT_EQ(missing.code(), VornError::Code::displayNotFound);
    EXPECT_EQ(missing.message(), "Display 2 disappeared during capture.");
    EXPECT_EQ(cache->invalidations, 1);

    confirmation.confirm();
    cache->current = content();
    screenshots->answer = [](const FakeScreenshots::Request& req) {
        req.completion(std::nullopt,
                       std::make_exception_ptr(PlatformError(
                           std::string(CaptureErrorMapper::screenCaptureKitDomain), -3801, "no")));
    };
    EXPECT_EQ(failure(request(CaptureTarget::display(1))).code(),
              VornError::Code::permissionDenied);
    EXPECT_FALSE(confirmation.isConfirmed());
}

TEST_F(SessionFixture, SpeculativePicturesAreUsedOnlyWhenNothingRelevantChanged) {
    cache->stale = content({window(6, 21, {10, 10, 20, 20}, "com.front")});
    cache->current = *cache->stale;
    const auto image = capture(request(CaptureTarget::display(1)));
    EXPECT_EQ(screenshots->requests().size(), 1u);
    EXPECT_EQ(cache->loads, 1);
    EXPECT_EQ(image.metadata.frontmostBundleIdentifier, "com.front");

    // An excluded app started after the stale content: the pictures are dropped and taken again.
    cache->current = content({window(6, 21, {10, 10, 20, 20}, "com.front"),
                              window(9, 40, {30, 10, 20, 20}, "com.secret")});
    capture(request(CaptureTarget::display(1)));
    const auto sent = screenshots->requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[1].filter.processIDs.contains(40));
    EXPECT_TRUE(sent[2].filter.processIDs.contains(40));
}

TEST_F(SessionFixture, CancellingWhilePicturesAreAwaitedFailsWithCancellation) {
    cache->current = content();
    screenshots->holdBack = true;
    asio::io_context io;
    asio::cancellation_signal signal;
    std::exception_ptr outcome;
    bool ended = false;
    auto work = [this]() -> asio::awaitable<void> {
        co_await session.capture(request(CaptureTarget::display(1)), {});
    };
    asio::co_spawn(io, work(),
                   asio::bind_cancellation_slot(signal.slot(), [&](std::exception_ptr e) {
                       outcome = e;
                       ended = true;
                   }));
    while (screenshots->requests().empty()) io.poll();
    signal.emit(asio::cancellation_type::terminal);
    while (!ended) io.run_one();
    EXPECT_TRUE(platform::isCancellation(outcome));
    FakeScreenshots().answer(screenshots->requests()[0]); // arrives late, ignored
}

} // namespace
} // namespace vorn
