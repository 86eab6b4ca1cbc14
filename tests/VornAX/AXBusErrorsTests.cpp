#include "VornAX/AXBusErrors.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using platform::AccessibleError;
using platform::AccessibleStatus;

AccessibleError busFailure(AccessibleStatus status) {
    return AccessibleError(status, 42, "bus failure");
}

TEST(AXBusErrorsTest, MapsEachBusStatusToItsReadFailure) {
    struct Case {
        AccessibleStatus status;
        std::optional<AXReadFailure> failure; // none: no failure, the read goes on
    };
    const Case cases[] = {
        {AccessibleStatus::unsupported, std::nullopt},
        {AccessibleStatus::noValue, std::nullopt},
        {AccessibleStatus::invalidElement, AXReadFailure::invalidElement()},
        {AccessibleStatus::cannotComplete, AXReadFailure::cannotComplete()},
        {AccessibleStatus::disabled, AXReadFailure::apiDisabled()},
        {AccessibleStatus::failed, AXReadFailure::other(42)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        std::optional<AXReadFailure> thrown;
        try {
            AXBusErrors::check(busFailure(c.status));
        } catch (const AXReadFailure& failure) {
            thrown = failure;
        }
        EXPECT_EQ(thrown, c.failure);

        // A checked read gives the same failure, or its "nothing" for answers that are none.
        std::optional<AXReadFailure> checkedFailure;
        std::string value;
        try {
            value = AXBusErrors::checked(std::string("nothing"),
                                         [&]() -> std::string { throw busFailure(c.status); });
        } catch (const AXReadFailure& failure) {
            checkedFailure = failure;
        }
        EXPECT_EQ(checkedFailure, c.failure);
        EXPECT_EQ(value, c.failure ? "" : "nothing");
    }
    EXPECT_EQ(AXBusErrors::checked(0, [] { return 3; }), 3);
}

TEST(AXBusErrorsTest, AFailedAnswerSpoilsOnlyItself) {
    EXPECT_EQ(AXBusErrors::attempt([] { return std::string("Save"); }), "Save");
    EXPECT_EQ(AXBusErrors::attempt(
                  []() -> std::string { throw busFailure(AccessibleStatus::invalidElement); }),
              std::nullopt);
    EXPECT_THROW(AXBusErrors::attempt([]() -> int { throw AXReadFailure::apiDisabled(); }),
                 AXReadFailure);
}

TEST(AXBusErrorsTest, TellsHowAWalkStepFailed) {
    EXPECT_EQ(AXBusErrors::failureOf([] {}), std::nullopt);
    EXPECT_EQ(AXBusErrors::failureOf([] { throw busFailure(AccessibleStatus::cannotComplete); }),
              AccessibleStatus::cannotComplete);
}

} // namespace
} // namespace vorn
