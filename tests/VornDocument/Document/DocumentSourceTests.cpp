#include "VornDocument/Document/DocumentSource.hpp"

#include "VornDocument/Coding/DocumentDates.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

namespace vorn {
namespace {

const Date capturedAt = *DocumentDates::parse("2026-10-17T13:02:11Z");

CaptureMetadata regionCapture(double scale) {
    return CaptureMetadata(CaptureTarget::region({10, 20, 100, 50}), ScreenPoint{10, 20}, scale,
                           PixelSize{200, 100}, capturedAt);
}

TEST(DocumentSourceTest, MakesTheSourceOfAScreenCapture) {
    const auto source = DocumentSource::fromCapture(regionCapture(2));
    EXPECT_EQ(source.kind, DocumentSource::Kind::region);
    EXPECT_EQ(source.displayFrame, (ScreenRect{10, 20, 100, 50}));
    EXPECT_EQ(source.capturedAt, capturedAt);
    EXPECT_EQ(source.capture, regionCapture(2));
    EXPECT_EQ(source.app, std::nullopt);
    EXPECT_EQ(DocumentSource::fromCapture(regionCapture(0)).displayFrame,
              (ScreenRect{10, 20, 200, 100}));
}

TEST(DocumentSourceTest, TakesTheAppFromTheTargetThenTheWindowThenTheFrontmostApp) {
    WindowInfo info;
    info.title = "Notes";
    auto window = CaptureMetadata(CaptureTarget::window(7), ScreenPoint{}, 1, PixelSize{1, 1},
                                  capturedAt, "com.front.app", info);
    auto source = DocumentSource::fromCapture(window);
    EXPECT_EQ(source.kind, DocumentSource::Kind::window);
    EXPECT_EQ(source.app, "com.front.app");
    EXPECT_EQ(source.title, "Notes");
    window.window->bundleIdentifier = "com.window.app";
    EXPECT_EQ(DocumentSource::fromCapture(window).app, "com.window.app");
    window.target = CaptureTarget::app("com.target.app");
    EXPECT_EQ(DocumentSource::fromCapture(window).app, "com.target.app");
    EXPECT_EQ(DocumentSource::fromCapture(window).kind, DocumentSource::Kind::app);
}

TEST(DocumentSourceTest, MakesAWebSourceTitledByThePageOrItsHost) {
    WebSourceInfo web;
    web.url = "https://www.example.com/start";
    web.finalURL = "https://www.example.org/page";
    auto capture = CaptureMetadata::webPage(web, PixelSize{100, 100}, capturedAt);
    auto source = DocumentSource::fromCapture(capture);
    EXPECT_EQ(source.kind, DocumentSource::Kind::web);
    EXPECT_EQ(source.title, "example.org");
    EXPECT_EQ(source.app, std::nullopt);
    EXPECT_EQ(source.displayFrame, std::nullopt);
    capture.web->title = "The Page";
    EXPECT_EQ(DocumentSource::fromCapture(capture).title, "The Page");
}

TEST(DocumentSourceTest, RoundTripsAndWritesTheRectangleAsAnArray) {
    const auto minimal = readDocumentJSON<DocumentSource>(R"({"kind": "window"})", false);
    EXPECT_EQ(minimal, DocumentSource{.kind = DocumentSource::Kind::window});
    EXPECT_EQ(minimal.toJSON(), nlohmann::ordered_json({{"kind", "window"}}));

    const auto framed = readDocumentJSON<DocumentSource>(
        R"({"kind": "image", "displayFrame": {"x": 0, "y": 0, "width": 100, "height": 50}})", true);
    EXPECT_EQ(framed.toJSON()["displayFrame"], nlohmann::ordered_json({0, 0, 100, 50}));

    auto full = DocumentSource::fromCapture(regionCapture(2));
    full.title = "Area";
    for (bool lenient : {false, true})
        EXPECT_EQ(readDocumentJSON<DocumentSource>(full.toJSON().dump(), lenient), full);
    EXPECT_EQ(full.toJSON()["capturedAt"], "2026-10-17T13:02:11Z");
}

TEST(DocumentSourceTest, RefusesMalformedSourcesNamingThePath) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {"{}", false, "at kind: required field 'kind' is missing"},
        {R"({"kind": "Window"})", true, R"(at kind: has an unknown value "Window")"},
        {R"({"kind": "screen"})", false, R"(at kind: has an unknown value "screen")"},
        {R"({"kind": "web", "title": 3})", false,
         "at title: expected a string but found a number instead"},
        {R"({"kind": "web", "capturedAt": "yesterday"})", false,
         "at capturedAt: expected an ISO 8601 date like 2026-10-17T13:02:11Z, got 'yesterday'"},
        {R"({"kind": "web", "displayFrame": [0, 0, 1]})", false,
         "at displayFrame: a rect is [x, y, width, height] (4 numbers), got 3"},
        {R"({"kind": "display", "frame": [0, 0, 1, 1]})", true,
         "at (root): unknown field 'frame' for source; allowed: app, capture, capturedAt, "
         "displayFrame, kind, title"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<DocumentSource>(json, lenient),
                  "invalid document: " + message);
    }
    EXPECT_EQ(readDocumentJSON<DocumentSource>(R"({"kind": "display", "frame": 1})", false).kind,
              DocumentSource::Kind::display);
}

} // namespace
} // namespace vorn
