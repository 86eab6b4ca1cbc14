#include "VornCapture/KeystrokePosting.hpp"

#include "Platform/Concurrency/WorkPool.hpp"
#include "VornCapture/ScrollEventPosting.hpp"
#include "VornCapture/TISKeyboardLayout.hpp"

#include "Support/ScreenTestClient/TestClient.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

void run(asio::awaitable<void> work) {
    asio::io_context io;
    auto future = asio::co_spawn(io, std::move(work), asio::use_future);
    io.run();
    future.get();
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    return kept;
}

TEST(LiveInputTest, CopyAndPasteChordsReachTheFocusedWindowAsControlKeys) {
    KIVVO_REQUIRE_DISPLAY();
    testing::TestClient client({{"Editor", 600, 300, 300, 200, 0xdddddd, "override"}});
    client.command("focus Editor", "focused Editor");
    TISKeyboardLayout::refresh();
    LiveKeystrokePoster poster([] { return true; }, {}, std::make_shared<XTestKeystrokeSink>());
    poster.postCopy();
    poster.postPaste();
    ASSERT_TRUE(client.waitFor("key release 37", std::chrono::seconds(10)));
    ASSERT_TRUE(client.waitFor("key release 37", std::chrono::seconds(10)));
    // X key codes: Control_L 37, C 54, V 55; state 4 is Control held.
    const std::vector<std::string> expected{
        "key press 37 0", "key press 54 4", "key release 54 4", "key release 37 4",
        "key press 37 0", "key press 55 4", "key release 55 4", "key release 37 4"};
    EXPECT_EQ(linesStartingWith(client.lines, "key "), expected);
    EXPECT_FALSE(ModifierKeyState::anyHeld());
}

TEST(LiveInputTest, ScrollStepsReachTheWindowUnderTheScrollPoint) {
    KIVVO_REQUIRE_DISPLAY();
    testing::TestClient client({{"Page", 200, 200, 300, 300, 0xeeeeee, "override"}});
    auto sink = std::make_shared<XTestScrollSink>();
    platform::WorkPool pool(1);
    LiveScrollEventPoster poster(
        pool.executor(), [] { return true; }, sink, 40, std::chrono::milliseconds(1),
        std::chrono::milliseconds(1), true);
    const ScreenPoint point{350, 350};
    run(poster.scroll(100, point));                  // three ticks down
    run(poster.scroll(-40, point));                  // one up
    run(poster.scrollHorizontally(40, point));       // one right
    run(poster.scrollSidewaysWithShift(-40, point)); // one up, with Shift
    ASSERT_TRUE(client.waitFor("button 4", std::chrono::seconds(10)));
    ASSERT_TRUE(client.waitFor("button 7", std::chrono::seconds(10)));
    ASSERT_TRUE(client.waitFor("button 4", std::chrono::seconds(10)));
    EXPECT_EQ(linesStartingWith(client.lines, "button "),
              (std::vector<std::string>{"button 5", "button 5", "button 5", "button 4", "button 7",
                                        "button 4"}));
    // The wheel goes where the pointer is: the events took it to the scroll point.
    ScreenPoint where;
    run([&]() -> asio::awaitable<void> { where = co_await sink->pointerLocation(); }());
    EXPECT_EQ(where, point);
}

} // namespace
} // namespace vorn
