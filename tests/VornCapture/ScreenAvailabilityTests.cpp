#include "VornCapture/ScreenAvailability.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

class FakeSessionState final : public ScreenSessionStateProviding {
public:
    ScreenSessionState state;
    mutable int reads = 0;
    ScreenSessionState currentState() const override {
        ++reads;
        return state;
    }
};

ScreenSessionState displays(std::vector<std::uint32_t> online, std::vector<std::uint32_t> asleep) {
    ScreenSessionState state;
    state.onlineDisplayIDs = std::move(online);
    state.asleepDisplayIDs = std::move(asleep);
    return state;
}

TEST(ScreenSessionStateTest, DecidesTheReasonInOrder) {
    ScreenSessionState both;
    both.isScreenLocked = true;
    both.isOnConsole = false;
    EXPECT_EQ(both.unavailableReason(std::nullopt), ScreenUnavailableReason::screenLocked);
    both.isScreenLocked = false;
    EXPECT_EQ(both.unavailableReason(std::nullopt), ScreenUnavailableReason::sessionInactive);

    const auto one = displays({1, 2}, {1});
    EXPECT_EQ(one.unavailableReason(1), ScreenUnavailableReason::displayAsleep);
    EXPECT_FALSE(one.unavailableReason(2));
    EXPECT_FALSE(one.unavailableReason(std::nullopt));

    const auto all = displays({1, 2}, {1, 2});
    for (const auto id : {std::optional<std::uint32_t>{2}, std::optional<std::uint32_t>{},
                          std::optional<std::uint32_t>{77}})
        EXPECT_EQ(all.unavailableReason(id), ScreenUnavailableReason::displayAsleep);

    EXPECT_FALSE(ScreenSessionState::available.allDisplaysAsleep());
    EXPECT_FALSE(ScreenSessionState::available.unavailableReason(3));
}

TEST(ScreenSessionStateTest, FindsTheDisplayHoldingMostOfARectangle) {
    ScreenSessionState state;
    state.displayBounds = {{7, {0, 0, 100, 100}}, {3, {100, 0, 100, 100}}};
    EXPECT_EQ(state.displayID(ScreenRect{50, 0, 100, 10}), 3u);
    EXPECT_EQ(state.displayID(ScreenRect{120, 0, 100, 10}), 3u);
    EXPECT_FALSE(state.displayID(ScreenRect{200, 0, 10, 10}));
}

TEST(ScreenAvailabilityTest, ChecksAndExplainsWithTheMessage) {
    auto provider = std::make_shared<FakeSessionState>();
    const ScreenAvailability availability(provider);
    provider->state.isScreenLocked = true;
    EXPECT_NO_THROW(availability.checkDisplays({DisplayInfo{}}));
    EXPECT_EQ(provider->reads, 0);
    test::expectVornError([&] { availability.checkDisplays({}); },
                          VornError::Code::screenUnavailable,
                          "The screen is locked or asleep; unlock the computer and retry. "
                          "(the system reports that the screen is locked.)");

    provider->state = displays({5, 6}, {5});
    const auto windowGone = std::make_exception_ptr(VornError::windowNotFound(1));
    test::expectVornError([&] { std::rethrow_exception(availability.explain(windowGone, 5)); },
                          VornError::Code::screenUnavailable,
                          "The screen is locked or asleep; unlock the computer and retry. "
                          "(the system reports that the display is asleep.)");
    EXPECT_EQ(availability.explain(windowGone, 6), windowGone);
    const auto denied = std::make_exception_ptr(VornError::permissionDenied("No."));
    const int before = provider->reads;
    EXPECT_EQ(availability.explain(denied, 5), denied);
    EXPECT_EQ(provider->reads, before);
}

TEST(ScreenAvailabilityTest, NamesTheDisplayOfATarget) {
    auto provider = std::make_shared<FakeSessionState>();
    provider->state.displayBounds = {{4, {0, 0, 100, 100}}};
    const ScreenAvailability availability(provider);
    EXPECT_FALSE(availability.displayID(CaptureTarget::window(1), std::nullopt));
    EXPECT_EQ(availability.displayID(CaptureTarget::window(1), ScreenRect{1, 1, 5, 5}), 4u);
    EXPECT_EQ(availability.displayID(CaptureTarget::display(9), ScreenRect{}), 9u);
    EXPECT_EQ(availability.displayID(CaptureTarget::region({1, 1, 5, 5}), std::nullopt), 4u);
    EXPECT_FALSE(availability.displayID(CaptureTarget::app("a"), std::nullopt));
    EXPECT_EQ(ScreenAvailability::displayID(CaptureTarget::display(2)), 2u);
}

} // namespace
} // namespace vorn
