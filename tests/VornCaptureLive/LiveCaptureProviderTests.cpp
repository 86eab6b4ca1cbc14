#include "VornCapture/DisplayWaker.hpp"
#include "VornCapture/DisplayWakingCaptureProvider.hpp"
#include "VornCapture/LiveCaptureProvider.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/X11CaptureSupport.hpp"
#include "VornCapture/X11ScreenshotTaker.hpp"

#include "Platform/Screen/Detail/XReply.hpp"
#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/ScreenGrabber.hpp"
#include "Platform/Screen/WindowList.hpp"
#include "Support/ScreenTestClient/TestClient.hpp"
#include "Support/ScreenTestClient/TwoMonitors.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace vorn {
namespace {

// The provider's session runs on this context: every test drives it to the end of its work.
asio::io_context io;

template <class T>
T run(asio::awaitable<T> work) {
    std::optional<T> result;
    std::exception_ptr failure;
    auto body = [&]() -> asio::awaitable<void> { result.emplace(co_await std::move(work)); };
    asio::co_spawn(io, body(), [&](std::exception_ptr e) { failure = e; });
    io.restart();
    io.run();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

void run(asio::awaitable<void> work) {
    std::exception_ptr failure;
    asio::co_spawn(io, std::move(work), [&](std::exception_ptr e) { failure = e; });
    io.restart();
    io.run();
    if (failure) std::rethrow_exception(failure);
}

class FixedHistory final : public PermissionRequestHistory {
public:
    bool hasRequested() const override { return false; }
    void markRequested() override {}
};

class FixedSigner final : public SigningIdentityReading {
public:
    std::optional<std::string> currentCDHash() const override {
        return LiveSigningIdentity().currentCDHash();
    }
};

std::uint32_t rgb(const platform::Image& image, int x, int y) {
    // Opaque premultiplied ARGB32: the colour is the low 24 bits.
    return reinterpret_cast<const std::uint32_t*>(image.row(y))[x] & 0xffffffu;
}

bool screenSaverRunning(platform::XConnection& connection) {
    xcb_connection_t* c = connection.get();
    platform::detail::XReply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, connection.root()),
                                         nullptr));
    return info && info->state == XCB_SCREENSAVER_STATE_ON;
}

// The live session with every display asleep while the screen saver runs: Xvfb has no DPMS, so
// there its screen saver stands in for displays put to sleep.
class ScreenSaverSessionState final : public ScreenSessionStateProviding {
public:
    explicit ScreenSaverSessionState(std::shared_ptr<platform::XConnection> connection)
        : m_connection(std::move(connection)) {}

    ScreenSessionState currentState() const override {
        auto state = LiveScreenSessionState().currentState();
        if (screenSaverRunning(*m_connection)) state.asleepDisplayIDs = state.onlineDisplayIDs;
        return state;
    }

private:
    std::shared_ptr<platform::XConnection> m_connection;
};

class LiveCaptureProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "needs an X11 display: DISPLAY is not set (scripts/test and "
                            "scripts/with-display provide one)";
        connection = LiveX11::connection();
        monitors.emplace(*connection);
        if (!monitors->active) GTEST_SKIP() << "the server cannot split its screen into monitors";
        signatureFile = std::filesystem::temp_directory_path() /
                        ("kivvo-signature-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(signatureFile);
        LiveCaptureProvider::Dependencies d;
        d.cachePolicy = ShareableContentCachePolicy{2};
        d.history = std::make_shared<FixedHistory>();
        d.sessionState = std::make_shared<LiveScreenSessionState>();
        d.signature = std::make_shared<ScreenRecordingSignatureTracker>(
            signatureFile, std::make_shared<FixedSigner>());
        d.windowServer = std::make_shared<LiveWindowServerSnapshot>();
        provider = std::make_shared<LiveCaptureProvider>(io.get_executor(), std::move(d));
    }

    void TearDown() override {
        if (!signatureFile.empty()) std::filesystem::remove(signatureFile);
    }

    CapturedImage capture(CaptureTarget target) {
        return run(provider->capture(CaptureRequest(std::move(target))));
    }

    VornError::Code failureOf(CaptureTarget target) {
        try {
            capture(std::move(target));
        } catch (const VornError& error) {
            return error.code();
        }
        ADD_FAILURE() << "the capture did not fail";
        return VornError::Code::internalError;
    }

    // A capture through the agents' waking wrapper with the live waker. Its pauses are only
    // recorded: a display that the waker did not wake runs through every poll at once.
    CapturedImage captureWaking(std::shared_ptr<const ScreenSessionStateProviding> state,
                                CaptureTarget target, std::vector<ScreenWake::Duration>& pauses) {
        ScreenWake wake(ScreenAvailability(std::move(state)), std::make_shared<LiveDisplayWaker>(),
                        ScreenWake::defaultTimeout, ScreenWake::defaultPollInterval,
                        ScreenWake::defaultSettle,
                        [&pauses](ScreenWake::Duration pause) -> asio::awaitable<void> {
                            pauses.push_back(pause);
                            co_return;
                        });
        DisplayWakingCaptureProvider waking(provider, std::move(wake),
                                            []() -> asio::awaitable<bool> { co_return true; });
        return run(waking.capture(CaptureRequest(std::move(target))));
    }

    platform::Image screen(const platform::PixelBox& box) {
        // A connection of its own, as any other client taking a reference picture.
        platform::ScreenGrabber grabber(platform::XConnection::open());
        return grabber.grabScreen(box);
    }

    DisplayInfo displayNamed(int index) {
        auto displays = run(provider->displays());
        EXPECT_EQ(displays.size(), 2u);
        return displays.at(static_cast<std::size_t>(index));
    }

    std::shared_ptr<platform::XConnection> connection;
    std::optional<testing::TwoMonitors> monitors;
    std::filesystem::path signatureFile;
    std::shared_ptr<LiveCaptureProvider> provider;
};

TEST_F(LiveCaptureProviderTest, ListsBothMonitorsPrimaryFirstInPoints) {
    const auto displays = run(provider->displays());
    ASSERT_EQ(displays.size(), 2u);
    const auto root = connection->rootBox();
    EXPECT_TRUE(displays[0].isPrimary);
    EXPECT_EQ(displays[0].frame,
              (ScreenRect{0, 0, double(monitors->leftWidth), double(root.height)}));
    EXPECT_FALSE(displays[1].isPrimary);
    EXPECT_EQ(displays[1].frame,
              (ScreenRect{double(monitors->leftWidth), 0, double(root.width - monitors->leftWidth),
                          double(root.height)}));
    EXPECT_EQ(displays[1].name, "Display " + std::to_string(displays[1].id));
    EXPECT_EQ(displays[0].scale, 1);
}

TEST_F(LiveCaptureProviderTest, CapturesADisplayPixelForPixelWithItsMetadata) {
    testing::TestClient client({{"Green", 100, 100, 200, 150, 0x00ff00, "dialog"}});
    const auto right = displayNamed(1);
    const auto image = capture(CaptureTarget::display(right.id));
    const auto root = connection->rootBox();
    const platform::PixelBox box{monitors->leftWidth, 0, root.width - monitors->leftWidth,
                                 root.height};
    EXPECT_TRUE(image.image.samePixels(screen(box)));
    EXPECT_EQ(image.metadata.target, CaptureTarget::display(right.id));
    EXPECT_EQ(image.metadata.screenOrigin, (ScreenPoint{double(monitors->leftWidth), 0}));
    EXPECT_EQ(image.metadata.scale, 1);
    EXPECT_FALSE(image.metadata.axisScales);
    EXPECT_EQ(image.metadata.pixelSize, (PixelSize{box.width, box.height}));
    EXPECT_FALSE(image.metadata.window);

    const auto left = capture(CaptureTarget::display(displayNamed(0).id));
    EXPECT_EQ(rgb(left.image, 150, 150), 0x00ff00u);
}

TEST_F(LiveCaptureProviderTest, WakesDisplaysThatTheScreenSaverPutToSleepBeforeCapturing) {
    testing::TestClient client({{"Green", 100, 100, 200, 150, 0x00ff00, "dialog"}});
    const auto left = displayNamed(0);
    xcb_force_screen_saver(connection->get(), XCB_SCREEN_SAVER_ACTIVE);
    connection->sync();
    ASSERT_TRUE(screenSaverRunning(*connection));

    std::vector<ScreenWake::Duration> pauses;
    const auto image = captureWaking(std::make_shared<ScreenSaverSessionState>(connection),
                                     CaptureTarget::display(left.id), pauses);
    EXPECT_FALSE(screenSaverRunning(*connection));
    // Awake at the first reading after the wake: only the settle pause, no polling.
    EXPECT_EQ(pauses, std::vector<ScreenWake::Duration>{ScreenWake::defaultSettle});
    EXPECT_EQ(rgb(image.image, 150, 150), 0x00ff00u);
}

TEST_F(LiveCaptureProviderTest, WakesDisplaysThatDPMSPutToSleepBeforeCapturing) {
    if (!connection->hasDPMS()) GTEST_SKIP() << "the X server has no DPMS (Xvfb has none)";
    xcb_connection_t* c = connection->get();
    platform::detail::XReply<xcb_dpms_capable_reply_t> capable(
        xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr));
    if (!capable || !capable->capable) GTEST_SKIP() << "the X server cannot power displays down";
    platform::detail::XReply<xcb_dpms_info_reply_t> before(
        xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
    xcb_dpms_enable(c);
    xcb_dpms_force_level(c, XCB_DPMS_DPMS_MODE_OFF);
    connection->sync();
    ASSERT_TRUE(platform::displaysPoweredDown(*connection));

    std::vector<ScreenWake::Duration> pauses;
    captureWaking(std::make_shared<LiveScreenSessionState>(),
                  CaptureTarget::display(displayNamed(0).id), pauses);
    EXPECT_FALSE(platform::displaysPoweredDown(*connection));
    EXPECT_EQ(pauses, std::vector<ScreenWake::Duration>{ScreenWake::defaultSettle});
    if (before && !before->state) xcb_dpms_disable(c);
    connection->sync();
}

TEST_F(LiveCaptureProviderTest, CapturesARegionAcrossTheDisplayEdge) {
    const int edge = monitors->leftWidth;
    testing::TestClient client({{"Left", edge - 150, 200, 120, 100, 0xff0000, "dialog"},
                                {"Right", edge + 20, 220, 120, 100, 0x0000ff, "dialog"}});
    const ScreenRect region{double(edge - 200), 180, 400, 160};
    const auto image = capture(CaptureTarget::region(region));
    EXPECT_TRUE(image.image.samePixels(screen({edge - 200, 180, 400, 160})));
    EXPECT_EQ(rgb(image.image, 100, 60), 0xff0000u);
    EXPECT_EQ(rgb(image.image, 260, 60), 0x0000ffu);
    EXPECT_EQ(image.metadata.screenOrigin, (ScreenPoint{double(edge - 200), 180}));
    EXPECT_EQ(image.metadata.scale, 1);
    EXPECT_EQ(image.metadata.pixelSize, (PixelSize{400, 160}));
    EXPECT_FALSE(image.metadata.window);
}

TEST_F(LiveCaptureProviderTest, CapturesAPartlyCoveredWindowWholeAndWarnsOfTheCover) {
    testing::TestClient client({{"Lower", 300, 200, 220, 160, 0xff0000, "dialog"},
                                {"Upper", 380, 260, 180, 120, 0x0000ff, "dialog"}});
    const auto id = client.id("Lower");
    // The window manager frames dialogs: the picture is the frame with the window inside.
    const auto record = platform::describeWindow(*connection, id);
    ASSERT_TRUE(record);
    const auto frame = record->frameBox;
    const auto image = capture(CaptureTarget::window(id));
    ASSERT_EQ(image.image.width(), frame.width);
    ASSERT_EQ(image.image.height(), frame.height);
    const int insetX = record->clientBox.x - frame.x, insetY = record->clientBox.y - frame.y;
    // The client marks its window's top-left corner in white; the rest is its colour.
    for (int y = 8; y < 160; ++y)
        for (int x = 0; x < 220; ++x)
            ASSERT_EQ(rgb(image.image, insetX + x, insetY + y), 0xff0000u) << x << "," << y;
    const ScreenRect frameRect{double(frame.x), double(frame.y), double(frame.width),
                               double(frame.height)};
    EXPECT_EQ(image.metadata.screenOrigin, frameRect.origin());
    EXPECT_EQ(image.metadata.scale, 1);
    EXPECT_EQ(image.metadata.pixelSize, (PixelSize{frame.width, frame.height}));
    ASSERT_TRUE(image.metadata.window);
    EXPECT_EQ(image.metadata.window->id, id);
    EXPECT_EQ(image.metadata.window->frame, frameRect);
    EXPECT_EQ(image.metadata.window->bundleIdentifier, "KivvoTest");
    EXPECT_EQ(image.metadata.window->processID, client.pid());
    ASSERT_TRUE(image.metadata.warnings);
    ASSERT_EQ(image.metadata.warnings->size(), 1u);
    EXPECT_EQ(image.metadata.warnings->front().code, CaptureWarning::windowPartlyCoveredCode);
}

TEST_F(LiveCaptureProviderTest, LeavesExcludedApplicationsOutOfADisplayPicture) {
    testing::TestClient background({{"Under", 200, 200, 300, 200, 0x00ff00, "dialog"}});
    testing::TestClient secret({{"Secret", 250, 250, 100, 80, 0xff00ff, "dialog"}});
    const auto request = CaptureRequest(CaptureTarget::display(displayNamed(0).id));
    const auto before = run(provider->capture(request));
    EXPECT_EQ(rgb(before.image, 300, 290), 0xff00ffu);

    // The own process's windows are left out by process: run the capture as if it were Secret's.
    LiveCaptureProvider::Dependencies d;
    d.history = std::make_shared<FixedHistory>();
    d.sessionState = std::make_shared<LiveScreenSessionState>();
    d.windowServer = std::make_shared<LiveWindowServerSnapshot>();
    d.ownProcessID = secret.pid();
    LiveCaptureProvider asSecret(io.get_executor(), std::move(d));
    const auto after = run(asSecret.capture(request));
    EXPECT_EQ(rgb(after.image, 300, 290), 0x00ff00u); // the window under it shows through
    EXPECT_EQ(rgb(after.image, 210, 210), 0x00ff00u);
}

TEST_F(LiveCaptureProviderTest, RefusesBadRequestsWithTheirErrors) {
    struct Case {
        const char* what;
        CaptureTarget target;
        VornError::Code expected;
    };
    const std::vector<Case> cases{
        {"unknown display", CaptureTarget::display(987654), VornError::Code::displayNotFound},
        {"unknown window", CaptureTarget::window(0x7ffffff), VornError::Code::windowNotFound},
        {"empty region", CaptureTarget::region({10, 10, 0, 0}), VornError::Code::invalidArgument},
        {"off-screen region", CaptureTarget::region({-5000, -5000, 100, 100}),
         VornError::Code::invalidArgument},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.target), c.expected) << c.what;
}

TEST_F(LiveCaptureProviderTest, AWindowClosedAfterTheContentWasListedIsNotFound) {
    testing::TestClient client({{"Brief", 300, 300, 100, 100, 0x123456, "dialog"}});
    const auto id = client.id("Brief");
    run(provider->prewarm());
    const auto listed = run(provider->windows());
    EXPECT_TRUE(
        std::any_of(listed.begin(), listed.end(), [&](const WindowInfo& w) { return w.id == id; }));
    client.command("close Brief", "closed Brief");
    EXPECT_EQ(failureOf(CaptureTarget::window(id)), VornError::Code::windowNotFound);

    // The picture service on its own, asked for a window that is gone.
    X11ScreenshotTaker taker;
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::desktopIndependentWindow;
    filter.windowID = id;
    // A first window picture waits on a timer for the windows to repaint, so it may be reported
    // after the call returns, on another thread.
    std::promise<std::exception_ptr> reported;
    auto reportedFailure = reported.get_future();
    taker.captureImage(filter, {}, [&](std::optional<platform::Image> image, std::exception_ptr e) {
        EXPECT_FALSE(image);
        reported.set_value(e);
    });
    ASSERT_EQ(reportedFailure.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto failure = reportedFailure.get();
    ASSERT_TRUE(failure);
    test::expectVornError([&] { std::rethrow_exception(failure); },
                          VornError::Code::windowNotFound);
}

TEST_F(LiveCaptureProviderTest, ReportsPermissionGrantedAndRecordsTheExecutablesDigest) {
    EXPECT_EQ(run(provider->permissionStatus()), ScreenCapturePermission::granted);
    capture(CaptureTarget::display(displayNamed(0).id));
    ASSERT_TRUE(std::filesystem::exists(signatureFile));

    std::ifstream exe("/proc/self/exe", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(exe)),
                            std::istreambuf_iterator<char>());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    ASSERT_TRUE(provider->signature()->lastGood());
    EXPECT_EQ(provider->signature()->lastGood()->cdhash, hex);
}

} // namespace
} // namespace vorn
