#include "Platform/Screen/ScreenGrabber.hpp"

#include "Platform/Screen/ScreenError.hpp"
#include "Platform/Screen/WindowList.hpp"
#include "Support/ScreenTestClient/TestClient.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorn::platform {
namespace {

using testing::TestClient;

constexpr RGBA8 white{255, 255, 255, 255};
constexpr RGBA8 green{0, 255, 0, 255};
constexpr RGBA8 red{255, 0, 0, 255};
constexpr RGBA8 blue{0, 0, 255, 255};

class ScreenGrabberTest : public ::testing::Test {
protected:
    void SetUp() override {
        KIVVO_REQUIRE_DISPLAY();
        connection = XConnection::open();
        grabber = std::make_unique<ScreenGrabber>(connection);
        // Green lies under Red's lower-left part; Blue, unmanaged, straddles the screen's middle.
        client = std::make_unique<TestClient>(std::vector<testing::TestWindow>{
            {"Green", 400, 100, 200, 150, 0x00ff00, "dialog"},
            {"Red", 500, 180, 200, 150, 0xff0000, "dialog"},
            {"Blue", 900, 500, 120, 80, 0x0000ff, "override"},
        });
    }

    std::optional<XWindowRecord> record(const std::string& title) {
        return describeWindow(*connection, client->id(title));
    }

    std::shared_ptr<XConnection> connection;
    std::unique_ptr<ScreenGrabber> grabber;
    std::unique_ptr<TestClient> client;
};

TEST_F(ScreenGrabberTest, GrabsARectangleOfTheScreenPixelForPixel) {
    const Image image = grabber->grabScreen({900, 500, 120, 80});
    ASSERT_EQ(image.width(), 120);
    ASSERT_EQ(image.height(), 80);
    EXPECT_EQ(image.format(), PixelFormat::rgb24); // the screen has no alpha to keep
    EXPECT_EQ(pixelAt(image, 0, 0), white);        // the marker: nothing shifted or flipped
    EXPECT_EQ(pixelAt(image, 3, 3), white);
    EXPECT_EQ(pixelAt(image, 4, 4), blue);
    EXPECT_EQ(pixelAt(image, 119, 0), blue);
    EXPECT_EQ(pixelAt(image, 0, 79), blue);
    EXPECT_EQ(pixelAt(image, 119, 79), blue);
}

TEST_F(ScreenGrabberTest, GrabsTheWholeRootWithOpaquePixels) {
    const PixelBox root = connection->rootBox();
    const Image image = grabber->grabScreen(root);
    ASSERT_EQ(image.width(), root.width);
    ASSERT_EQ(image.height(), root.height);
    EXPECT_EQ(pixelAt(image, 960, 540), blue);
    EXPECT_EQ(pixelAt(image, 650, 300), red); // Red is in front where the two overlap
    EXPECT_EQ(pixelAt(image, 450, 150), green);
    EXPECT_EQ(pixelAt(image, 0, 0).a, 255);
}

TEST_F(ScreenGrabberTest, APictureStaysAsTakenWhileLaterOnesAreTakenAndAfterTheGrabber) {
    // Pictures may live in the grabber's shared segment: the next picture must not land in a
    // picture that is still held, nor may the picture go when the grabber does.
    const Image first = grabber->grabScreen({900, 500, 120, 80});
    Image written = first;
    setPixel(written, 10, 10, red); // a copy written to is its own
    const Image second = grabber->grabScreen({400, 100, 120, 80});
    const Image third = grabber->grabScreen({600, 260, 120, 80});
    grabber.reset();
    EXPECT_EQ(pixelAt(first, 0, 0), white);
    EXPECT_EQ(pixelAt(first, 10, 10), blue);
    EXPECT_EQ(pixelAt(first, 119, 79), blue);
    EXPECT_EQ(pixelAt(written, 10, 10), red);
    EXPECT_EQ(pixelAt(second, 50, 50), green);
    EXPECT_EQ(pixelAt(third, 50, 40), red);
}

TEST_F(ScreenGrabberTest, RefusesEmptyAndOffScreenAreas) {
    const PixelBox root = connection->rootBox();
    const PixelBox boxes[] = {
        {10, 10, 0, 10},          {10, 10, 10, -5}, {-1, 0, 10, 10}, {root.width - 5, 0, 10, 10},
        {0, root.height, 10, 10},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(::testing::Message()
                     << box.x << "," << box.y << " " << box.width << "x" << box.height);
        try {
            grabber->grabScreen(box);
            ADD_FAILURE() << "grabbed";
        } catch (const ScreenError& error) {
            EXPECT_EQ(error.kind(), ScreenError::Kind::badRequest);
        }
    }
}

TEST_F(ScreenGrabberTest, GrabsACoveredWindowWholeWithItsFrame) {
    const auto window = record("Green");
    ASSERT_TRUE(window);
    // The windows repaint into their new pixmaps first; once that moment has passed it stays
    // passed.
    std::this_thread::sleep_for(grabber->windowPicturesSettleIn());
    EXPECT_EQ(grabber->windowPicturesSettleIn(), std::chrono::steady_clock::duration::zero());
    const Image image = grabber->grabWindow(window->frame);
    ASSERT_EQ(image.width(), window->frameBox.width);
    ASSERT_EQ(image.height(), window->frameBox.height);
    const int left = window->clientBox.x - window->frameBox.x;
    const int top = window->clientBox.y - window->frameBox.y;
    EXPECT_EQ(pixelAt(image, left, top), white);
    EXPECT_EQ(pixelAt(image, left + 10, top + 10), green);
    // Red covers the window's lower right on screen; the window picture still shows green.
    EXPECT_EQ(pixelAt(image, left + 150, top + 120), green);
    EXPECT_EQ(pixelAt(image, left + 199, top + 149), green);
}

TEST_F(ScreenGrabberTest, ReportsMissingAndClosedWindowsAsNotFound) {
    const auto blue = record("Blue");
    ASSERT_TRUE(blue);
    client->command("close Blue", "closed Blue");
    for (const XID window : {blue->frame, XID{0x3ffffff}}) {
        SCOPED_TRACE(window);
        try {
            grabber->grabWindow(window);
            ADD_FAILURE() << "grabbed";
        } catch (const ScreenError& error) {
            EXPECT_EQ(error.kind(), ScreenError::Kind::notFound);
        }
    }
}

} // namespace
} // namespace vorn::platform
