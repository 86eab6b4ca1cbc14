#include "VornCore/Capture/CaptureMetadata.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

const Date sampleDate = Date(std::chrono::seconds(1'797'188'005));
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

WebSourceInfo samplePage(double scale) {
    return {.url = "https://example.com",
            .finalURL = "https://example.com/",
            .title = std::nullopt,
            .httpStatus = 200,
            .device = "desktop",
            .viewportWidth = 1280,
            .viewportHeight = 800,
            .scale = scale,
            .colorScheme = "light",
            .fullPage = false,
            .selector = std::nullopt,
            .pageHeight = std::nullopt,
            .truncated = false,
            .hidden = {},
            .signedIn = false,
            .warnings = {}};
}

// Every field present, as a window capture with extras would carry them.
CaptureMetadata fullMetadata() {
    CaptureMetadata metadata(CaptureTarget::window(42), {-1512, 38.5}, 2, {2000, 1000}, sampleDate,
                             "com.example.editor",
                             WindowInfo{.id = 42,
                                        .title = "Draft",
                                        .appName = "Editor",
                                        .bundleIdentifier = "com.example.editor",
                                        .processID = 981,
                                        .frame = {-1512, 38.5, 1000, 500},
                                        .layer = 0,
                                        .isOnScreen = true});
    metadata.axisScales = AxisScales{2, 2.01};
    metadata.segments = ScreenSegments{.rows = {{0, 500, 0, 38.5}, {500, 1000, 120, 300}},
                                       .columns = {{0, 2000, 0, -1512}}};
    metadata.warnings = {CaptureWarning::windowPartlyCovered(0.42)};
    metadata.cleanDesk =
        CleanDeskReport{{CleanDeskItem::desktopIcons},
                        {{CleanDeskItem::dock, std::string(CleanDeskSkip::ownerNotFound)}}};
    metadata.web = samplePage(2);
    return metadata;
}

CaptureMetadata plainMetadata() {
    return {CaptureTarget::display(1), {0, 0}, 2, {3024, 1964}, sampleDate};
}

TEST(CaptureMetadataTest, RoundTripsThroughJSONInEveryDateForm) {
    const DateCoding codings[] = {DateCoding::iso8601, DateCoding::iso8601WithFractionalSeconds,
                                  DateCoding::secondsSince1970,
                                  DateCoding::secondsSinceReferenceDate};
    for (const auto coding : codings) {
        SCOPED_TRACE(static_cast<int>(coding));
        const JSONCodingOptions options{coding};
        for (const auto& metadata : {fullMetadata(), plainMetadata()}) {
            const auto json = metadata.toJSON(options);
            EXPECT_EQ(json.at("capturedAt"), encodeDate(sampleDate, options));
            EXPECT_EQ(decodeJSON<CaptureMetadata>(json, options), metadata);
        }
    }
}

TEST(CaptureMetadataTest, WritesOptionalKeysOnlyWhenTheyHoldSomething) {
    const auto plain = plainMetadata().toJSON();
    EXPECT_EQ(plain,
              nlohmann::ordered_json::parse(R"({"target":{"display":{"id":1}},)"
                                            R"("screenOrigin":{"x":0.0,"y":0.0},"scale":2.0,)"
                                            R"("pixelSize":{"width":3024,"height":1964},)"
                                            R"("capturedAt":"2026-12-13T18:53:25Z"})"));

    const auto full = fullMetadata().toJSON();
    EXPECT_EQ(full.at("scaleX"), 2);
    EXPECT_EQ(full.at("scaleY"), 2.01);
    for (const char* key :
         {"frontmostBundleIdentifier", "window", "segments", "warnings", "cleanDesk", "web"})
        EXPECT_TRUE(full.contains(key)) << key;

    auto empties = plainMetadata();
    empties.warnings = std::vector<CaptureWarning>{};
    empties.cleanDesk = CleanDeskReport{};
    empties.segments = ScreenSegments{};
    const auto json = empties.toJSON();
    EXPECT_FALSE(json.contains("warnings"));
    EXPECT_FALSE(json.contains("cleanDesk"));
    EXPECT_EQ(json.at("segments"), nlohmann::ordered_json::parse(R"({"rows":[],"columns":[]})"));
    const auto back = roundTrip(empties);
    EXPECT_FALSE(back.warnings.has_value());
    EXPECT_FALSE(back.cleanDesk.has_value());
    EXPECT_EQ(back.segments, ScreenSegments{});
    EXPECT_NE(back, empties);
}

TEST(CaptureMetadataTest, FileMetadataCoversTheImageAndLeavesTheTargetOutOfItsJSON) {
    const auto metadata = CaptureMetadata::file("/home/ada/shot.png", {800, 600}, sampleDate);
    EXPECT_EQ(metadata.target, CaptureTarget::region({0, 0, 800, 600}));
    EXPECT_EQ(metadata.screenOrigin, (ScreenPoint{0, 0}));
    EXPECT_EQ(metadata.scale, 1);
    EXPECT_EQ(metadata.source, ImageFileSource{"/home/ada/shot.png"});
    EXPECT_EQ(metadata.capturedAt, sampleDate);
    EXPECT_FALSE(metadata.axisScales || metadata.window || metadata.web || metadata.segments);
    EXPECT_FALSE(metadata.isFromScreen());

    const auto json = metadata.toJSON();
    EXPECT_FALSE(json.contains("target"));
    EXPECT_EQ(json.at("source"), nlohmann::ordered_json::parse(R"({"path":"/home/ada/shot.png"})"));
    EXPECT_EQ(roundTrip(metadata), metadata);
}

TEST(CaptureMetadataTest, AMissingTargetIsRebuiltFromTheSourceImageAndScale) {
    struct Case {
        double scale;
        ScreenRect region;
    };
    const Case cases[] = {
        {2, {0, 0, 400, 300}},
        {0.5, {0, 0, 1600, 1200}},
        {0, {0, 0, 800, 600}},
        {-2, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        auto json = CaptureMetadata::file("a.png", {800, 600}, sampleDate).toJSON();
        json["scale"] = c.scale;
        json["target"] = nullptr;
        EXPECT_EQ(decodeJSON<CaptureMetadata>(json).target, CaptureTarget::region(c.region));
    }

    // A source hides any other target: it reads back as the image's region.
    auto withWindow = fullMetadata();
    withWindow.source = ImageFileSource{"b.png"};
    const auto back = roundTrip(withWindow);
    EXPECT_EQ(back.target, CaptureTarget::region({0, 0, 1000, 500}));
    EXPECT_NE(back, withWindow);
}

TEST(CaptureMetadataTest, WebPageMetadataIsSizedInCSSPixels) {
    struct Case {
        double pageScale;
        ScreenRect region;
        double scale;
    };
    const Case cases[] = {
        {2, {0, 0, 1280, 800}, 2},
        {0, {0, 0, 2560, 1600}, 1},
        {nan, {0, 0, 2560, 1600}, 1},
        {-1, {0, 0, 2560, 1600}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageScale);
        const auto metadata =
            CaptureMetadata::webPage(samplePage(c.pageScale), {2560, 1600}, sampleDate);
        EXPECT_EQ(metadata.target, CaptureTarget::region(c.region));
        EXPECT_EQ(metadata.scale, c.scale);
        EXPECT_EQ(metadata.screenOrigin, (ScreenPoint{0, 0}));
        EXPECT_EQ(metadata.pixelSize, (PixelSize{2560, 1600}));
        ASSERT_TRUE(metadata.web.has_value());
        EXPECT_FALSE(metadata.source || metadata.axisScales);
        EXPECT_FALSE(metadata.isFromScreen());
    }
}

TEST(CaptureMetadataTest, IsFromScreenOnlyWithoutSourceAndWeb) {
    auto metadata = plainMetadata();
    EXPECT_TRUE(metadata.isFromScreen());
    metadata.target = CaptureTarget::region({0, 0, 10, 10});
    metadata.segments = ScreenSegments{};
    EXPECT_TRUE(metadata.isFromScreen());
    metadata.web = samplePage(1);
    EXPECT_FALSE(metadata.isFromScreen());
    metadata.web.reset();
    metadata.source = ImageFileSource{"x.png"};
    EXPECT_FALSE(metadata.isFromScreen());
}

TEST(CaptureMetadataTest, AxisScalesAreReadOnlyAsAPairAndKeptAsWritten) {
    struct Case {
        const char* extra;
        std::optional<AxisScales> axisScales;
    };
    const Case cases[] = {
        {R"("scaleX":2,"scaleY":2.0000001)", AxisScales{2, 2.0000001}},
        {R"("scaleX":2)", std::nullopt},
        {R"("scaleY":2)", std::nullopt},
        {R"("scaleX":null,"scaleY":2)", std::nullopt},
        // scaleY is not even looked at without scaleX.
        {R"("scaleY":"two")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        const std::string json = R"({"target":{"display":{"id":1}},"screenOrigin":{"x":0,"y":0},)"
                                 R"("scale":2,"pixelSize":{"width":100,"height":100},)"
                                 R"("capturedAt":"2026-12-13T18:53:25Z",)" +
                                 std::string(c.extra) + "}";
        EXPECT_EQ(decodeJSONText<CaptureMetadata>(json).axisScales, c.axisScales);
    }
}

TEST(CaptureMetadataTest, RejectsBadInputNamingThePath) {
    struct Case {
        const char* pointer; // where in the full metadata's JSON the value is replaced
        nlohmann::ordered_json value;
        const char* message;
        bool remove = false;
    };
    const Case cases[] = {
        {"/target", nullptr, "$.target is missing", true},
        {"/target", nullptr, "$.target must not be null"},
        {"/pixelSize", nullptr, "$.pixelSize is missing", true},
        {"/pixelSize/width", 1.5, "$.pixelSize.width must be a whole number"},
        {"/scale", "2", "$.scale must be a number"},
        {"/scale", nullptr, "$.scale must not be null"},
        {"/screenOrigin", nullptr, "$.screenOrigin is missing", true},
        {"/screenOrigin/y", "top", "$.screenOrigin.y must be a number"},
        {"/capturedAt", nullptr, "$.capturedAt is missing", true},
        {"/capturedAt", "last Tuesday",
         "$.capturedAt must be an ISO 8601 date such as 2026-01-31T12:00:00Z"},
        {"/frontmostBundleIdentifier", 7, "$.frontmostBundleIdentifier must be a string"},
        {"/window/processID", "981", "$.window.processID must be a whole number"},
        {"/source", "a.png", "$.source must be an object"},
        {"/source/path", nullptr, "$.source.path must not be null"},
        {"/scaleY", true, "$.scaleY must be a number"},
        {"/segments/rows/1/end", nullptr, "$.segments.rows[1].end is missing", true},
        {"/warnings/0/code", nullptr, "$.warnings[0].code is missing", true},
        {"/warnings", "none", "$.warnings must be an array"},
        {"/cleanDesk/applied/0", "menu_bar",
         R"($.cleanDesk.applied[0] has an unknown value "menu_bar")"},
        {"/cleanDesk/skipped", nullptr, "$.cleanDesk.skipped is missing", true},
        {"/web/signedIn", nullptr, "$.web.signedIn is missing", true},
        {"/web/warnings", nullptr, "$.web.warnings is missing", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto json = fullMetadata().toJSON();
        const nlohmann::ordered_json::json_pointer pointer(c.pointer);
        if (c.remove)
            json[pointer.parent_pointer()].erase(pointer.back());
        else
            json[pointer] = c.value;
        EXPECT_EQ(decodeFailure<CaptureMetadata>(json.dump()), c.message);
    }
}

TEST(CaptureMetadataTest, ReportsTheFirstFaultInReadingOrder) {
    auto json = fullMetadata().toJSON();
    json.erase("capturedAt");
    json["web"] = 1;
    json["pixelSize"] = "big";
    json["source"] = 2;
    EXPECT_EQ(decodeFailure<CaptureMetadata>(json.dump()), "$.source must be an object");
    json.erase("source");
    EXPECT_EQ(decodeFailure<CaptureMetadata>(json.dump()), "$.pixelSize must be an object");
    json["pixelSize"] = {{"width", 1}, {"height", 1}};
    EXPECT_EQ(decodeFailure<CaptureMetadata>(json.dump()), "$.capturedAt is missing");
}

TEST(CaptureMetadataTest, WritingRefusesNonFiniteNumbers) {
    const auto withScale = [](double scale) {
        auto metadata = plainMetadata();
        metadata.scale = scale;
        return metadata;
    };
    auto badOrigin = plainMetadata();
    badOrigin.screenOrigin.x = std::numeric_limits<double>::infinity();
    auto badAxis = plainMetadata();
    badAxis.axisScales = AxisScales{2, nan};
    const std::pair<CaptureMetadata, const char*> cases[] = {
        {withScale(nan), "scale must be a finite number to be written as JSON"},
        {badOrigin, "screenOrigin.x must be a finite number to be written as JSON"},
        {badAxis, "scaleY must be a finite number to be written as JSON"},
    };
    for (const auto& [metadata, message] : cases) {
        SCOPED_TRACE(message);
        test::expectVornError([&] { metadata.toJSON(); }, VornError::Code::invalidArgument,
                              message);
    }
}

struct CaptureMetadataSamples {
    using Value = CaptureMetadata;
    static std::vector<CaptureMetadata> distinct() {
        auto later = plainMetadata();
        later.capturedAt += std::chrono::milliseconds(1);
        auto emptyWarnings = plainMetadata();
        emptyWarnings.warnings = std::vector<CaptureWarning>{};
        auto withAxis = plainMetadata();
        withAxis.axisScales = AxisScales{2, 2};
        return {plainMetadata(), later, emptyWarnings, withAxis, fullMetadata()};
    }
    static std::vector<std::pair<CaptureMetadata, CaptureMetadata>> alike() {
        auto negativeZero = plainMetadata();
        negativeZero.screenOrigin.x = -0.0;
        return {{negativeZero, plainMetadata()}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CaptureMetadata, ValueSemanticsTest, CaptureMetadataSamples);

TEST(CaptureMetadataTest, ANaNScaleIsUnequalToItself) {
    auto nanScale = plainMetadata();
    nanScale.scale = nan;
    EXPECT_NE(nanScale, nanScale);
}

TEST(CaptureMetadataTest, CompanionValuesHaveTheirOwnJSON) {
    EXPECT_EQ((AxisScales{2, 1.5}).toJSON(), nlohmann::ordered_json::parse(R"({"x":2,"y":1.5})"));
    EXPECT_EQ(roundTrip(AxisScales{2, 1.5}), (AxisScales{2, 1.5}));
    EXPECT_EQ(decodeFailure<AxisScales>(R"({"x":2})"), "$.y is missing");
    EXPECT_EQ(roundTrip(ImageFileSource{"/tmp/a b.png"}), ImageFileSource{"/tmp/a b.png"});
    EXPECT_EQ(decodeFailure<ImageFileSource>(R"({"path":1})"), "$.path must be a string");
}

} // namespace
} // namespace vorn
