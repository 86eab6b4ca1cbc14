#include "VornCore/Geometry/ScreenPoint.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {
namespace {

TEST(ScreenPointTest, FlipsFromAndToAppKitCoordinates) {
    EXPECT_EQ(ScreenPoint::fromAppKitPoint({5, 0}, 900), (ScreenPoint{5, 900}));
    EXPECT_EQ(ScreenPoint::fromAppKitPoint({-20, 1200}, 900), (ScreenPoint{-20, -300}));
    EXPECT_EQ((ScreenPoint{5, 900}).appKitPoint(900), (ScreenPoint{5, 0}));
    EXPECT_EQ(ScreenPoint::zero, (ScreenPoint{0, 0}));
}

struct ScreenPointSamples {
    using Value = ScreenPoint;
    static std::vector<ScreenPoint> distinct() { return {{1, 2}, {2, 1}, {0, 1}}; }
    static std::vector<std::pair<ScreenPoint, ScreenPoint>> alike() {
        return {{{0.0, 1}, {-0.0, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ScreenPoint, ValueSemanticsTest, ScreenPointSamples);

TEST(ScreenPointTest, ANaNPointIsUnequalToItself) {
    const ScreenPoint notANumber{NAN, 0};
    EXPECT_NE(notANumber, notANumber);
}

TEST(ScreenPointTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    const ScreenPoint point{-12.5, 3e9};
    EXPECT_EQ(point.toJSON(), nlohmann::ordered_json::parse(R"({"x":-12.5,"y":3e9})"));
    EXPECT_EQ(roundTrip(point), point);

    const std::pair<const char*, const char*> cases[] = {
        {R"({"x":1})", "$.y is missing"},
        {R"({"x":1,"y":null})", "$.y must not be null"},
        {R"({"x":"1","y":2})", "$.x must be a number"},
        {R"([1,2])", "$ must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<ScreenPoint>(json), message);
    }
}

} // namespace
} // namespace vorn
