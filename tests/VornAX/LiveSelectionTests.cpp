#include "VornAX/LiveAXSelectionSource.hpp"

#include "LiveAccessibilityFixture.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/CaretLocator.hpp"
#include "VornAX/LiveAXProvider.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using fakes::LiveAccessibilityTest;
using namespace std::chrono_literals;

class LiveSelectionTest : public LiveAccessibilityTest {
protected:
    AXSelectionRead read() {
        return platform::blockingWait(pool.executor(), source.readSelection(app.processID()));
    }
    // The frame of the notes editor, as the window shows it.
    ScreenRect notesFrame() {
        const AXTree tree = platform::blockingWait(
            pool.executor(), LiveAXProvider(pool.executor())
                                 .elementTree(AXTreeTarget::frontWindow(app.processID())));
        const auto notes = tree.root.find(UIElementQuery{.title = "Notes"}, 1);
        return notes.at(0).frame.value();
    }

    platform::WorkPool pool{2};
    LiveAXSelectionSource source{0.5f, 2s, pool.executor()};
};

TEST_F(LiveSelectionTest, ReadsTheSelectionWithItsContextAndBounds) {
    const AXSelectionRead selection = read();
    EXPECT_FALSE(selection.focusedIsSecure);
    EXPECT_EQ(selection.text, "brown fox");
    EXPECT_EQ(selection.context.windowTitle, fakes::fixtureTitle);
    EXPECT_EQ(selection.context.prefix, "The quick");
    EXPECT_EQ(selection.context.suffix, "jumps over the lazy dog.");
    EXPECT_FALSE(selection.context.url.has_value());
    ASSERT_TRUE(selection.context.bounds.has_value());
    EXPECT_TRUE(selection.context.bounds->intersection(notesFrame()).has_value());
}

TEST_F(LiveSelectionTest, ProbesTheSelectionThroughAccessibility) {
    auto shared = std::make_shared<LiveAXSelectionSource>(0.5f, 2s, pool.executor());
    const LiveSelectionProbe probe(shared);
    const auto result = platform::blockingWait(
        pool.executor(),
        probe.read(SelectionProbeRequest({app.processID()}, false, {}, "own.bundle")));
    ASSERT_NE(result.selectedText(), nullptr);
    EXPECT_EQ(result.selectedText()->text, "brown fox");
    EXPECT_EQ(result.selectedText()->via, SelectionVia::ax);
}

TEST_F(LiveSelectionTest, LocatesTheCaretOfTheFocusedEditor) {
    const LiveCaretLocator locator([] { return true; }, 0.5f);
    const auto caret = locator.caretRect(app.processID());
    ASSERT_TRUE(caret.has_value());
    EXPECT_TRUE(caret->intersection(notesFrame()).has_value());
    EXPECT_FALSE(
        LiveCaretLocator([] { return false; }, 0.5f).caretRect(app.processID()).has_value());
}

class LivePasswordFocusTest : public ::testing::Test {
protected:
    void SetUp() override { LiveAccessibilityTest::checkStarted(app.start("--focus-password")); }
    fakes::LiveAccessibilityApp app;
};

TEST_F(LivePasswordFocusTest, ASelectedPasswordIsNeverRead) {
    platform::WorkPool pool(1);
    const LiveAXSelectionSource source(0.5f, 2s, pool.executor());
    const AXSelectionRead selection =
        platform::blockingWait(pool.executor(), source.readSelection(app.processID()));
    EXPECT_TRUE(selection.focusedIsSecure);
    EXPECT_FALSE(selection.text.has_value());
    EXPECT_FALSE(selection.context.bounds.has_value());
    EXPECT_EQ(selection.context.windowTitle, fakes::fixtureTitle);
}

TEST(CaretLocatorTest, ValidatesPlatformBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y, width, height;
        std::optional<ScreenRect> expected;
    };
    const Case cases[] = {
        {100, 200, 0, 17, ScreenRect{100, 200, 1, 17}},
        {0, 5, 30, 10, ScreenRect{0, 5, 30, 10}},
        {0, 0, 30, 10, std::nullopt},
        {10, 10, 30, 0, std::nullopt},
        {10, 10, 30, nan, std::nullopt},
        {nan, 10, 30, 10, std::nullopt},
        {10, 10, -30, -10, ScreenRect{10, 10, 30, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveCaretLocator::validated(c.x, c.y, c.width, c.height), c.expected);
}

} // namespace
} // namespace vorn
