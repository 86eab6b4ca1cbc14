#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelSize.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(PixelSizeTest, MaxDimensionIsTheLargerSide) {
    EXPECT_EQ((PixelSize{300, 400}).maxDimension(), 400);
    EXPECT_EQ((PixelSize{-5, -9}).maxDimension(), -5);
}

TEST(PixelSizeTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    const PixelSize size{3024, 1964};
    EXPECT_EQ(size.toJSON(), nlohmann::ordered_json::parse(R"({"width":3024,"height":1964})"));
    EXPECT_EQ(roundTrip(size), size);
    EXPECT_EQ(roundTrip(PixelSize{-1, 9'000'000'000'000}), (PixelSize{-1, 9'000'000'000'000}));
    EXPECT_EQ(decodeJSONText<PixelSize>(R"({"width":2.0,"height":3})"), (PixelSize{2, 3}));

    const std::pair<const char*, const char*> cases[] = {
        {R"({"width":3})", "$.height is missing"},
        {R"({"width":3.5,"height":1})", "$.width must be a whole number"},
        {R"({"width":"3","height":1})", "$.width must be a whole number"},
        {R"({"width":3,"height":18446744073709551615})",
         "$.height must be a whole number between -9223372036854775808 and 9223372036854775807"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<PixelSize>(json), message);
    }
}

TEST(PixelPointTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    const PixelPoint point{10.75, -0.5};
    EXPECT_EQ(point.toJSON(), nlohmann::ordered_json::parse(R"({"x":10.75,"y":-0.5})"));
    EXPECT_EQ(roundTrip(point), point);
    EXPECT_EQ(decodeFailure<PixelPoint>(R"({"x":1,"y":[2]})"), "$.y must be a number");
    EXPECT_EQ(decodeFailure<PixelPoint>(R"({"y":2})"), "$.x is missing");
}

struct PixelPointSamples {
    using Value = PixelPoint;
    static std::vector<PixelPoint> distinct() { return {{0, 1}, {1, 0}}; }
    static std::vector<std::pair<PixelPoint, PixelPoint>> alike() {
        return {{{0.0, 1}, {-0.0, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(PixelPoint, ValueSemanticsTest, PixelPointSamples);

struct PixelSizeSamples {
    using Value = PixelSize;
    static std::vector<PixelSize> distinct() { return {{1, 2}, {2, 1}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(PixelSize, ValueSemanticsTest, PixelSizeSamples);

} // namespace
} // namespace vorn
