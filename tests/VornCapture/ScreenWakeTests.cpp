#include "VornCapture/DisplayNaming.hpp"
#include "VornCapture/DisplayWakingCaptureProvider.hpp"
#include "VornCapture/ScreenWake.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <atomic>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// The screen wakes after a number of readings (never when negative).
class WakingState final : public ScreenSessionStateProviding {
public:
    std::optional<ScreenUnavailableReason> reason = ScreenUnavailableReason::displayAsleep;
    int awakeAfterReads = -1;
    mutable std::atomic<int> reads = 0;
    ScreenSessionState currentState() const override {
        const int read = ++reads;
        ScreenSessionState state;
        state.onlineDisplayIDs = {1, 2};
        if (awakeAfterReads >= 0 && read > awakeAfterReads) return state;
        if (reason == ScreenUnavailableReason::screenLocked) state.isScreenLocked = true;
        if (reason == ScreenUnavailableReason::sessionInactive) state.isOnConsole = false;
        if (reason == ScreenUnavailableReason::displayAsleep) state.asleepDisplayIDs = {1};
        return state;
    }
};

class CountingWaker final : public DisplayWaker {
public:
    bool refuse = false;
    int declared = 0;
    std::atomic<int> released = 0;
    std::shared_ptr<DisplayWakeAssertion> declareUserActivity() override {
        ++declared;
        if (refuse) return nullptr;
        return std::make_shared<DisplayWakeAssertion>([this] { ++released; });
    }
};

struct WakeFixture : ::testing::Test {
    asio::thread_pool pool{1};
    std::shared_ptr<WakingState> state = std::make_shared<WakingState>();
    std::shared_ptr<CountingWaker> waker = std::make_shared<CountingWaker>();
    std::vector<ScreenWake::Duration> pauses;
    bool cancelOnPause = false;

    ScreenWake wake() {
        return ScreenWake(ScreenAvailability(state), waker, ScreenWake::defaultTimeout,
                          ScreenWake::defaultPollInterval, ScreenWake::defaultSettle,
                          [this](ScreenWake::Duration d) -> asio::awaitable<void> {
                              pauses.push_back(d);
                              if (cancelOnPause) throw platform::CancellationError();
                              co_return;
                          });
    }
    void prepare(std::optional<std::uint32_t> display, bool allowed) {
        platform::blockingWait(pool.get_executor(), wake().prepare(display, allowed));
    }
    std::string failure(std::optional<std::uint32_t> display, bool allowed) {
        try {
            prepare(display, allowed);
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::screenUnavailable);
            return error.message();
        }
        return "no error";
    }
};

TEST_F(WakeFixture, DoesNothingForAnAvailableScreen) {
    prepare(2, true);
    EXPECT_EQ(waker->declared, 0);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(WakeFixture, RefusesWithoutPermissionOrForAnotherSession) {
    EXPECT_EQ(failure(1, false), "The screen is locked or asleep; unlock the computer and retry. "
                                 "(the system reports that the display is asleep.)");
    state->reason = ScreenUnavailableReason::sessionInactive;
    EXPECT_EQ(failure(1, true), "The screen is locked or asleep; unlock the computer and retry. "
                                "(another user's session is using the screen.)");
    EXPECT_EQ(waker->declared, 0);
}

TEST_F(WakeFixture, WaitsForTheScreenThenSettles) {
    state->awakeAfterReads = 3; // reading 1 finds the reason, the activity then 2 more polls
    prepare(1, true);
    EXPECT_EQ(pauses, (std::vector<ScreenWake::Duration>{100ms, 100ms, 300ms}));
    EXPECT_EQ(waker->released, 1);

    waker->refuse = true;
    state->reads = 0;
    pauses.clear();
    prepare(1, true);
    EXPECT_EQ(pauses.back(), 300ms);
}

TEST_F(WakeFixture, GivesUpAfterTheTimeoutWithAdvice) {
    const auto message = failure(1, true);
    EXPECT_EQ(pauses.size(), 30u);
    EXPECT_EQ(message, ScreenWake::stillAsleepGuidance() +
                           " (the system reports that the display is asleep.)");
    EXPECT_NE(message.find(ProductIdentity::name() + " tried to wake the display"),
              std::string::npos);
    EXPECT_EQ(waker->released, 1);

    state->reason = ScreenUnavailableReason::screenLocked;
    EXPECT_EQ(failure(std::nullopt, true),
              ScreenWake::passwordGuidance() + " (the system reports that the screen is locked.)");
}

TEST_F(WakeFixture, ReleasesTheAssertionWhenCancelled) {
    cancelOnPause = true;
    EXPECT_THROW(prepare(1, true), platform::CancellationError);
    EXPECT_EQ(waker->released, 1);
}

class RecordingProvider final : public CaptureProviding {
public:
    int calls = 0;
    asio::awaitable<ScreenCapturePermission> permissionStatus() override {
        co_return ScreenCapturePermission::granted;
    }
    asio::awaitable<std::vector<DisplayInfo>> displays() override {
        ++calls;
        co_return std::vector<DisplayInfo>{};
    }
    asio::awaitable<std::vector<WindowInfo>> windows(WindowListOptions options) override {
        ++calls;
        lastOptions = options;
        co_return std::vector<WindowInfo>{};
    }
    asio::awaitable<CapturedImage> capture(CaptureRequest) override {
        throw VornError::unsupported("not here");
    }
    std::optional<WindowListOptions> lastOptions;
};

TEST_F(WakeFixture, TheWrapperWakesOnlyWhenTheTargetNeedsIt) {
    auto base = std::make_shared<RecordingProvider>();
    int asked = 0;
    DisplayWakingCaptureProvider provider(base, wake(), [&]() -> asio::awaitable<bool> {
        ++asked;
        co_return false;
    });
    // Only display 1 sleeps: a window target names no display, so nothing stands in the way.
    platform::blockingWait(pool.get_executor(), provider.prepareScreen(CaptureTarget::window(3)));
    EXPECT_EQ(asked, 0);
    EXPECT_THROW(platform::blockingWait(pool.get_executor(),
                                        provider.prepareScreen(CaptureTarget::display(1))),
                 VornError);
    EXPECT_EQ(asked, 1);

    state->reason = ScreenUnavailableReason::screenLocked;
    EXPECT_THROW(platform::blockingWait(pool.get_executor(), provider.displays()), VornError);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(base->calls, 0);

    state->reason.reset();
    platform::blockingWait(pool.get_executor(), provider.windows());
    EXPECT_EQ(base->lastOptions, CaptureProviding::defaultWindowListOptions());
    // A provider that cannot wake returns at once.
    platform::blockingWait(pool.get_executor(), base->prepareScreen(CaptureTarget::display(1)));
}

TEST(DisplayNamesTest, TakesTrimmedNamesUnlessBlank) {
    const std::vector<DisplayInfo> displays{DisplayInfo{1, "Display 1", {}, 1, true},
                                            DisplayInfo{2, "Display 2", {}, 1, false},
                                            DisplayInfo{3, "Display 3", {}, 1, false}};
    const auto named = DisplayNames::apply({{1, "  Studio\n"}, {2, " \n "}}, displays);
    EXPECT_EQ(named[0].name, "Studio");
    EXPECT_EQ(named[1].name, "Display 2");
    EXPECT_EQ(named[2].name, "Display 3");
}

} // namespace
} // namespace vorn
