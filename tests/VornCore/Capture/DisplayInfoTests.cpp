#include "VornCore/Capture/DisplayInfo.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(DisplayInfoTest, RoundTripsThroughJSON) {
    const DisplayInfo display{.id = 69732928,
                              .name = "Built-in Display",
                              .frame = {0, 0, 1512, 982},
                              .scale = 2,
                              .isPrimary = true};
    EXPECT_EQ(display.toJSON(), nlohmann::ordered_json::parse(R"({"id":69732928,
        "name":"Built-in Display","frame":{"x":0,"y":0,"width":1512,"height":982},
        "scale":2.0,"isPrimary":true})"));
    EXPECT_EQ(roundTrip(display), display);
}

struct DisplayInfoSamples {
    using Value = DisplayInfo;
    static std::vector<DisplayInfo> distinct() {
        const DisplayInfo a{.id = 1, .name = "A", .frame = {0, 0, 10, 10}, .scale = 1};
        DisplayInfo rescaled = a;
        rescaled.scale = 2;
        DisplayInfo primary = a;
        primary.isPrimary = true;
        return {a, rescaled, primary};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(DisplayInfo, ValueSemanticsTest, DisplayInfoSamples);

TEST(DisplayInfoTest, RejectsMalformedRecordsNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id":1,"name":"A","frame":{"x":0,"y":0,"width":1,"height":1},"scale":1})",
         "$.isPrimary is missing"},
        {R"({"id":1,"name":"A","frame":{"x":0,"y":0,"width":1,"height":1},"scale":"2",
             "isPrimary":true})",
         "$.scale must be a number"},
        {R"({"id":1,"name":null,"frame":{"x":0,"y":0,"width":1,"height":1},"scale":1,
             "isPrimary":true})",
         "$.name must not be null"},
        {R"({"id":1,"name":"A","frame":[0,0,1,1],"scale":1,"isPrimary":true})",
         "$.frame must be an object"},
        {R"({"id":-5,"name":"A","frame":{"x":0,"y":0,"width":1,"height":1},"scale":1,
             "isPrimary":true})",
         "$.id must be a whole number between 0 and 4294967295"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<DisplayInfo>(json), message);
    }
}

} // namespace
} // namespace vorn
