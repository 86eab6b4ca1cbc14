#include "VornAX/LiveAXProvider.hpp"

#include "LiveAccessibilityFixture.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <unistd.h>
#include <vector>

namespace vorn {
namespace {

using fakes::LiveAccessibilityTest;

class LiveAXProviderTest : public LiveAccessibilityTest {
protected:
    template <class T>
    T wait(asio::awaitable<T> work) {
        return platform::blockingWait(pool.executor(), std::move(work));
    }

    AXTree frontTree() {
        return wait(provider.elementTree(AXTreeTarget::frontWindow(app.processID())));
    }

    platform::WorkPool pool{2};
    LiveAXProvider provider{pool.executor()};
};

const UINode* findNode(const UINode& root, const std::function<bool(const UINode&)>& matches) {
    const UINode* found = nullptr;
    root.visit([&](const UINode& node, int) {
        if (found == nullptr && matches(node)) found = &node;
        return found == nullptr;
    });
    return found;
}

const UINode* titled(const UINode& root, const std::string& title) {
    return findNode(root, [&](const UINode& node) { return node.title == title; });
}

TEST_F(LiveAXProviderTest, ReadsTheWindowsRolesNamesAndFrames) {
    EXPECT_TRUE(provider.isTrusted());
    const AXTree tree = frontTree();
    EXPECT_EQ(tree.root.role, "AXWindow");
    EXPECT_EQ(tree.root.title, fakes::fixtureTitle);
    ASSERT_TRUE(tree.root.frame.has_value());
    const ScreenRect window = *tree.root.frame;
    // The window manager may resize the window; the widgets keep their place inside it.
    EXPECT_GE(window.width, 560);

    struct Case {
        const char* title;
        const char* role;
        ScreenRect frame; // relative to the window
    };
    const Case cases[] = {
        {"Save", "AXButton", {20, 20, 120, 30}},
        {"Cancel", "AXButton", {160, 20, 120, 30}},
        {"Name field", "AXTextField", {20, 70, 260, 30}},
        {"Notes", "AXTextArea", {20, 120, 540, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const UINode* node = titled(tree.root, c.title);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role, c.role);
        ASSERT_TRUE(node->frame.has_value());
        EXPECT_EQ(*node->frame, c.frame.offsetBy(window.x, window.y));
    }
    EXPECT_EQ(titled(tree.root, "Name field")->value, "plain line");
    const UINode* notes = titled(tree.root, "Notes");
    ASSERT_TRUE(notes->value.has_value());
    EXPECT_TRUE(notes->value->starts_with("The quick brown fox"));
    const UINode* save = titled(tree.root, "Save");
    ASSERT_TRUE(save->actions.has_value());
    EXPECT_FALSE(save->actions->empty());
}

TEST_F(LiveAXProviderTest, NeverReturnsThePasswordFieldsValue) {
    const AXTree tree = frontTree();
    const UINode* password = titled(tree.root, "Password field");
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isSecureTextField());
    EXPECT_FALSE(password->value.has_value());
    EXPECT_EQ(findNode(tree.root,
                       [](const UINode& node) {
                           return node.value && node.value->find("hunter2") != std::string::npos;
                       }),
              nullptr);
}

TEST_F(LiveAXProviderTest, FindsTheWindowOfTheWindowListAndSearchesIt) {
    const AXTree front = frontTree();
    WindowInfo info;
    info.id = 77;
    info.processID = app.processID();
    info.frame = *front.root.frame;
    info.title = fakes::fixtureTitle;
    const auto buttons =
        wait(provider.find(UIElementQuery{.role = "button"}, AXTreeTarget::window(info)));
    ASSERT_EQ(buttons.size(), 2U);
    EXPECT_EQ(buttons[0].title, "Save");
    EXPECT_TRUE(buttons[0].children.empty());

    info.frame = ScreenRect{3000, 3000, 10, 10};
    info.title = "Elsewhere";
    test::expectVornError([&] { wait(provider.elementTree(AXTreeTarget::window(info))); },
                          VornError::Code::windowNotFound,
                          "window 77 has no Accessibility counterpart in process " +
                              std::to_string(app.processID()));
}

TEST_F(LiveAXProviderTest, TruncatesATreeCutByItsLimits) {
    AXTreeOptions options;
    options.maxNodes = 3;
    const AXTree tree =
        wait(provider.elementTree(AXTreeTarget::frontWindow(app.processID()), options));
    EXPECT_EQ(tree.nodeCount(), 3U);
    EXPECT_TRUE(tree.truncated);
}

TEST_F(LiveAXProviderTest, HitTestsTheElementUnderAPoint) {
    const ScreenRect window = *frontTree().root.frame;
    const ScreenPoint overSave{window.x + 80, window.y + 35};
    std::vector<std::optional<std::int32_t>> processes{app.processID()};
    if (!app.othersCover(overSave.x, overSave.y)) processes.emplace_back();
    for (std::optional<std::int32_t> process : processes) {
        SCOPED_TRACE(process.has_value() ? "in the process" : "anywhere");
        const auto hit = wait(provider.element(overSave, process));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->element.role, "AXButton");
        EXPECT_EQ(hit->element.title, "Save");
        const auto path = hit->path();
        EXPECT_EQ(path.front().role, "AXWindow");
        for (const UINode& ancestor : hit->ancestors) EXPECT_NE(ancestor.role, "AXApplication");
    }
    EXPECT_FALSE(
        wait(provider.element(ScreenPoint{window.x + 5000, window.y}, std::nullopt)).has_value());
}

// Holds a process stopped for its lifetime: the process keeps its bus connection, so requests
// reach it and are never answered.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : m_pid(pid) { kill(m_pid, SIGSTOP); }
    ~StoppedProcess() { kill(m_pid, SIGCONT); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    pid_t m_pid;
};

TEST_F(LiveAXProviderTest, AnApplicationThatNeverAnswersGivesTheTimeOutError) {
    const ScreenRect window = *frontTree().root.frame;
    AXTreeOptions options;
    options.messagingTimeout = 0.2;
    const StoppedProcess stopped(app.processID());
    const std::string message = "the app did not answer Accessibility requests in time";
    test::expectVornError(
        [&] { wait(provider.elementTree(AXTreeTarget::frontWindow(app.processID()), options)); },
        VornError::Code::timeout, message);
    test::expectVornError(
        [&] {
            wait(provider.element({window.x + 80, window.y + 35}, app.processID(), options));
        },
        VornError::Code::timeout, message);
}

TEST_F(LiveAXProviderTest, RefusesOwnProcessAndPointsThatAreNotFinite) {
    EXPECT_FALSE(wait(provider.element(ScreenPoint{200, 200}, static_cast<std::int32_t>(getpid())))
                     .has_value());
    test::expectVornError(
        [&] {
            wait(provider.element(ScreenPoint{std::numeric_limits<double>::infinity(), 0},
                                  std::nullopt));
        },
        VornError::Code::invalidArgument, "the point must be finite");
}

TEST_F(LiveAXProviderTest, AProcessWithoutWindowsIsNotFound) {
    test::expectVornError(
        [&] {
            wait(provider.elementTree(
                AXTreeTarget::frontWindow(static_cast<std::int32_t>(getpid()))));
        },
        VornError::Code::windowNotFound,
        "process " + std::to_string(getpid()) + " has no windows Accessibility can see");
}

} // namespace
} // namespace vorn
