#include "WireMessageSamples.hpp"

#include "VornAutomation/CompareResult.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vorn {
namespace {

constexpr const char* itemID = "0f8e2d5c-7A1B-4C3D-9E8F-112233445566";

CompareParams fromCapture(std::string id) { return {.before = {.captureID = std::move(id)}}; }

CompareParams with(const std::function<void(CompareParams&)>& change) {
    auto params = fromCapture("before-1");
    change(params);
    return params;
}

std::vector<std::string> patterns(int count) { return std::vector<std::string>(count, "\\d+"); }

TEST(CompareMessagesTest, ValidateReportsTheFirstFaultInOrder) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const CaptureParams display{.target = CaptureTargetKind::display};
    struct Case {
        CompareParams params;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {with([](auto&) {}), nullptr},
        {CompareParams{}, "before needs captureID, path or itemID"},
        {CompareParams{.before = {.captureID = "a", .path = "/a.png"}},
         "before takes exactly one of captureID, path, itemID or capture"},
        {CompareParams{.before = {.itemID = std::string(" \t") + itemID + "\u00a0"}}, nullptr},
        {CompareParams{.before = {.itemID = std::string(itemID) + "\n"}},
         "before.itemID is not a Library item id"},
        {CompareParams{.before = {.path = "shots/a.png"}}, "source.path must be an absolute path"},
        {CompareParams{.before = {.captureID = ""}},
         "captureID must be an id from an earlier result (letters, digits, '-' and '_')"},
        {CompareParams{.before = {.capture = display}},
         "before can't be a fresh capture: give the id of an earlier capture, a path or a Library "
         "item"},
        {with([&](auto& p) { p.after = CompareSource{.capture = display}; }), nullptr},
        {with([](auto& p) { p.after = CompareSource{}; }), "after needs captureID, path or itemID"},
        {with([](auto& p) { p.after = CompareSource{.itemID = "x", .capture = CaptureParams{}}; }),
         "after takes exactly one of captureID, path, itemID or capture"},
        {with([](auto& p) {
             p.align = "screen";
             p.tolerance = 300;
         }),
         "align must be target or none"},
        {with([](auto& p) { p.compareOn = "Luma"; }), "compareOn must be color or luma"},
        {with([](auto& p) { p.tolerance = -1; }), "tolerance must be 0...255"},
        {with([](auto& p) { p.tolerance = 256; }), "tolerance must be 0...255"},
        {with([](auto& p) { p.tolerance = 255; }), nullptr},
        {with([](auto& p) { p.minRegion = -0.1; }), "minRegion must be 0...1000 points"},
        {with([&](auto& p) { p.minRegion = nan; }), "minRegion must be 0...1000 points"},
        {with([](auto& p) { p.mergeGap = 1000.5; }), "mergeGap must be 0...1000 points"},
        {with([](auto& p) { p.mergeGap = 1000; }), nullptr},
        {with([](auto& p) { p.maxRegions = 0; }), "maxRegions must be 1...100"},
        {with([](auto& p) { p.maxRegions = 101; }), "maxRegions must be 1...100"},
        {with([](auto& p) { p.ignoreUnits = "points"; }), "ignoreUnits must be pixels or screen"},
        {with([](auto& p) {
             p.ignoreRects = std::vector<PixelRect>{{-5, -5, 10, 10}};
         }),
         nullptr},
        {with([](auto& p) {
             p.ignoreRects = std::vector<PixelRect>{{0, 0, 10, 10}, {0, 0, 0, 1}};
         }),
         "each ignore rect needs a positive, finite size"},
        {with([](auto& p) {
             p.ignoreRects = std::vector<PixelRect>{{0, 0, 10, -1}};
         }),
         "each ignore rect needs a positive, finite size"},
        {with([](auto& p) {
             p.ignoreText = patterns(11);
             p.ignoreText->front() = "(";
         }),
         "ignoreText takes at most 10 patterns"},
        {with([](auto& p) { p.ignoreText = std::vector<std::string>{std::string(200, 'a')}; }),
         nullptr},
        {with([](auto& p) {
             p.ignoreText = std::vector<std::string>{std::string(201, 'a'), "("};
         }),
         "each ignoreText pattern is at most 200 characters"},
        {with([](auto& p) {
             p.ignoreText = std::vector<std::string>{"\\d+", "("};
         }),
         "ignoreText pattern is not a valid regular expression: ("},
        {with([](auto& p) {
             p.ignore = std::vector<std::string>{"clock", "Clock"};
         }),
         "unknown ignore preset Clock; valid: clock"},
        {with([](auto& p) { p.include = std::vector<std::string>{"TEXT"}; }),
         "unknown include TEXT; valid: text"},
        {with([](auto& p) {
             p.images = std::vector<std::string>{"before", "diff"};
         }),
         "unknown image diff; valid: overlay, after, before"},
        {with([](auto& p) { p.maxDimension = 15; }), "maxDimension must be at least 16"},
        {with([](auto& p) { p.maxDimension = 100000; }), nullptr},
        {with([](auto& p) { p.quality = 1.01; }), "quality must be between 0 and 1"},
        {with([](auto& p) { p.quality = 0; }), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message == nullptr ? "valid" : c.message);
        if (c.message == nullptr)
            EXPECT_NO_THROW(c.params.validate());
        else
            test::expectVornError([&] { c.params.validate(); },
                                  VornError::invalidArgument(c.message));
    }
}

TEST(CompareMessagesTest, ASideMaybeABareCaptureIDAndIsWrittenAsAnObject) {
    const auto params = WireCoding::decode<CompareParams>(
        R"({"before":"capture-1","after":{"itemID":"x","path":null},"images":["nonsense"]})");
    EXPECT_EQ(params.before, CompareSource{.captureID = "capture-1"});
    EXPECT_EQ(params.after, CompareSource{.itemID = "x"});
    EXPECT_EQ(
        WireCoding::encode(params),
        R"({"after":{"itemID":"x"},"before":{"captureID":"capture-1"},"images":["nonsense"]})");
    for (const char* json :
         {R"({})", R"({"before":null})", R"({"before":3})", R"({"before":{},"format":"bmp"})",
          R"({"before":{},"ignoreRects":[{"x":0,"y":0,"width":1}]})",
          R"({"before":{},"tolerance":1.5})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<CompareParams>(json); },
                              VornError::Code::invalidArgument);
    }
}

TEST(CompareMessagesTest, ASideGivesItsImageSourceInOrderOfPrecedence) {
    const CaptureParams display{.target = CaptureTargetKind::display};
    EXPECT_EQ(CompareSource({.captureID = "a", .path = "/b"}).imageSource(),
              ImageSource::agentCapture("a"));
    EXPECT_EQ(CompareSource({.path = "/b", .capture = display}).imageSource(),
              ImageSource::file("/b"));
    EXPECT_EQ(CompareSource({.capture = display}).imageSource(), ImageSource::fromCapture(display));
    EXPECT_EQ(CompareSource({.itemID = itemID}).imageSource(), std::nullopt);
    EXPECT_EQ(CompareSource{}.imageSource(), std::nullopt);
    test::expectVornError([] { CompareSource{}.validate("sources[2]"); },
                          VornError::invalidArgument("sources[2] needs captureID, path or itemID"));
}

TEST(CompareMessagesTest, DerivesTheTextWorkAndImagesToWrite) {
    using Strings = std::vector<std::string>;
    const auto none = fromCapture("a");
    EXPECT_TRUE(none.alignsToTarget());
    EXPECT_FALSE(none.needsText());
    EXPECT_EQ(none.imageKinds(), std::vector<CompareImageKind>{CompareImageKind::overlay});
    const auto empty = with([](auto& p) {
        p.include = p.ignoreText = p.ignore = p.images = Strings{};
        p.align = "none";
    });
    EXPECT_FALSE(empty.alignsToTarget());
    EXPECT_FALSE(empty.needsText());
    EXPECT_TRUE(empty.imageKinds().empty());
    EXPECT_TRUE(with([](auto& p) { p.align = "target"; }).alignsToTarget());

    const auto patternOnly = with([](auto& p) { p.ignoreText = Strings{"\\d"}; });
    const auto clockOnly = with([](auto& p) { p.ignore = Strings{"Clock", "clock", "clock"}; });
    const auto textOnly = with([](auto& p) { p.include = Strings{"text"}; });
    EXPECT_TRUE(patternOnly.needsText() && clockOnly.needsText() && textOnly.needsText());
    EXPECT_FALSE(patternOnly.wantsText() || clockOnly.wantsText());
    EXPECT_TRUE(textOnly.wantsText());
    EXPECT_EQ(clockOnly.ignorePresets(),
              (std::vector{CompareIgnorePreset::clock, CompareIgnorePreset::clock}));
    EXPECT_EQ(with([](auto& p) {
                  p.images = Strings{"before", "diff", "overlay", "before"};
              }).imageKinds(),
              (std::vector{CompareImageKind::before, CompareImageKind::overlay,
                           CompareImageKind::before}));
    EXPECT_EQ(wireCaseFromRawValue<CompareIgnorePreset>("Clock"), std::nullopt);
}

TEST(CompareMessagesTest, ResultNeedsItsListsAndNamesItsOutputFile) {
    CompareResult result{.alignment = {.mode = "none", .space = "image"},
                         .before = {.pixelSize = {10, 10}},
                         .after = {.pixelSize = {10, 10}}};
    EXPECT_EQ(result.coordinates.size(), 149u);
    EXPECT_EQ(auditOutputPath(result), std::nullopt);
    result.after.path = "/tmp/after.png";
    EXPECT_EQ(auditOutputPath(result), "/tmp/after.png");
    result.images.push_back({.kind = "overlay", .image = samples::minimalImage()});
    EXPECT_EQ(auditOutputPath(result), samples::minimalImage().path);

    auto json = parseJSONText(WireCoding::encode(result));
    for (const char* key : {"sizeChanged", "textChanges", "redactions"}) {
        EXPECT_FALSE(json.contains(key));
        json[key] = nullptr;
    }
    EXPECT_EQ(WireCoding::decode<CompareResult>(WireCoding::encodeJSON(json)), result);
    for (const char* key : {"warnings", "images", "coordinates", "regions"}) {
        SCOPED_TRACE(key);
        auto without = json;
        without.erase(key);
        test::expectVornError(
            [&] { WireCoding::decode<CompareResult>(WireCoding::encodeJSON(without)); },
            VornError::Code::invalidArgument);
    }
}

} // namespace
} // namespace vorn
