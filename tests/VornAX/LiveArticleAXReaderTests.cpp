#include "VornAX/LiveArticleAXReader.hpp"

#include "LiveAccessibilityFixture.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/LiveAXProvider.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

class LiveArticleAXReaderTest : public fakes::LiveAccessibilityTest {
protected:
    template <class T>
    T wait(asio::awaitable<T> work) {
        return platform::blockingWait(pool.executor(), std::move(work));
    }

    // The fixture's window as the window list would report it.
    WindowInfo fixtureWindow() {
        const AXTree front = wait(LiveAXProvider(pool.executor())
                                      .elementTree(AXTreeTarget::frontWindow(app.processID())));
        WindowInfo info;
        info.id = 5;
        info.processID = app.processID();
        info.frame = front.root.frame.value_or(ScreenRect{});
        info.title = fakes::fixtureTitle;
        info.bundleIdentifier = "AccessibilityTestApp";
        return info;
    }

    platform::WorkPool pool{2};
    LiveArticleAXReader reader{pool.executor()};
    const ArticleAXReadOptions options{.messagingTimeout = 1,
                                       .maxNodes = 1000,
                                       .timeBudget = 5,
                                       .fillWait = 1,
                                       .maxParagraphs = 100};
};

TEST_F(LiveArticleAXReaderTest, ReadsTheEditorAsATextArea) {
    EXPECT_TRUE(reader.isTrusted());
    const WindowInfo window = fixtureWindow();
    const auto snapshot = wait(reader.read(window, std::nullopt, options, nullptr));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->kind, ArticleAXSnapshot::Kind::textArea);
    EXPECT_EQ(snapshot->engine, ArticleAXSnapshot::Engine::appKit);
    EXPECT_EQ(snapshot->windowTitle, fakes::fixtureTitle);
    EXPECT_EQ(snapshot->root.role, "AXTextArea");
    EXPECT_EQ(snapshot->root.title, "Notes");
    EXPECT_EQ(snapshot->root.value,
              "The quick brown fox jumps over the lazy dog.\nA second line of notes.");
    EXPECT_TRUE(snapshot->root.children.empty());
    EXPECT_FALSE(snapshot->truncated);
    EXPECT_FALSE(snapshot->paragraphs.has_value());
}

TEST_F(LiveArticleAXReaderTest, AnswersNothingForAnAreaWithoutText) {
    const WindowInfo window = fixtureWindow();
    // Only the buttons lie there.
    const ScreenRect buttons = ScreenRect{20, 20, 260, 30}.offsetBy(window.frame.x, window.frame.y);
    EXPECT_FALSE(wait(reader.read(window, buttons, options, nullptr)).has_value());

    WindowInfo gone = window;
    gone.frame = ScreenRect{3000, 3000, 10, 10};
    gone.title = "Elsewhere";
    EXPECT_THROW(wait(reader.read(gone, std::nullopt, options, nullptr)), VornError);
}

} // namespace
} // namespace vorn
