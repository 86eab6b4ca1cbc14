#include "VornCore/Capture/WindowInfo.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

WindowInfo fullWindow() {
    return {.id = 812,
            .title = "Report — draft",
            .appName = "Writer",
            .bundleIdentifier = "org.example.Writer",
            .processID = 4211,
            .frame = {-1200, 40, 900, 700},
            .layer = 0,
            .isOnScreen = true,
            .excluded = false,
            .alpha = std::nullopt};
}

TEST(WindowInfoTest, RoundTripsEveryWrittenField) {
    const WindowInfo window = fullWindow();
    EXPECT_EQ(window.toJSON(), nlohmann::ordered_json::parse(R"({
        "id": 812, "title": "Report — draft", "appName": "Writer",
        "bundleIdentifier": "org.example.Writer", "processID": 4211,
        "frame": {"x": -1200, "y": 40, "width": 900, "height": 700},
        "layer": 0, "isOnScreen": true, "excluded": false})"));
    EXPECT_EQ(roundTrip(window), window);
}

TEST(WindowInfoTest, LeavesAbsentFieldsOutAndReadsNullAsAbsent) {
    const WindowInfo bare{.id = 3, .processID = -1, .frame = {0, 0, 10, 10}, .layer = 25};
    EXPECT_EQ(bare.toJSON(), nlohmann::ordered_json::parse(R"({"id":3,"processID":-1,
        "frame":{"x":0,"y":0,"width":10,"height":10},"layer":25,"isOnScreen":false})"));
    EXPECT_EQ(roundTrip(bare), bare);
    EXPECT_EQ(decodeJSONText<WindowInfo>(R"({"id":3,"processID":-1,
        "frame":{"x":0,"y":0,"width":10,"height":10},"layer":25,"isOnScreen":false,
        "title":null,"appName":null,"bundleIdentifier":null,"excluded":null,"alpha":0.5})"),
              bare);
}

TEST(WindowInfoTest, AlphaStaysInMemoryAndIsLostOnTheWayThroughJSON) {
    WindowInfo translucent = fullWindow();
    translucent.alpha = 0.5;
    EXPECT_FALSE(translucent.toJSON().contains("alpha"));
    const WindowInfo read = roundTrip(translucent);
    EXPECT_FALSE(read.alpha.has_value());
    EXPECT_NE(read, translucent);
    EXPECT_EQ(read, fullWindow());
}

// The optional fields count too.
struct WindowInfoSamples {
    using Value = WindowInfo;
    static std::vector<WindowInfo> distinct() {
        WindowInfo noTitle = fullWindow();
        noTitle.title.reset();
        WindowInfo withAlpha = fullWindow();
        withAlpha.alpha = 1.0;
        return {fullWindow(), noTitle, withAlpha};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(WindowInfo, ValueSemanticsTest, WindowInfoSamples);

TEST(WindowInfoTest, RejectsMalformedRecordsNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0,
             "isOnScreen":true})",
         "$.id is missing"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0})",
         "$.isOnScreen is missing"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0,
             "isOnScreen":null})",
         "$.isOnScreen must not be null"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0,
             "isOnScreen":"yes"})",
         "$.isOnScreen must be a boolean"},
        {R"({"id":1,"processID":3000000000,"frame":{"x":0,"y":0,"width":1,"height":1},
             "layer":0,"isOnScreen":true})",
         "$.processID must be a whole number between -2147483648 and 2147483647"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1},"layer":0,
             "isOnScreen":true})",
         "$.frame.height is missing"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0.5,
             "isOnScreen":true})",
         "$.layer must be a whole number"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0,
             "isOnScreen":true,"title":7})",
         "$.title must be a string"},
        {R"({"id":1,"processID":1,"frame":{"x":0,"y":0,"width":1,"height":1},"layer":0,
             "isOnScreen":true,"excluded":"no"})",
         "$.excluded must be a boolean"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<WindowInfo>(json), message);
    }
}

} // namespace
} // namespace vorn
