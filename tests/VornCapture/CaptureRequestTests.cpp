#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/CapturedImage.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

CaptureRequest decode(const std::string& text) { return decodeJSONText<CaptureRequest>(text); }

TEST(CaptureRequestTest, DecodesOnlyATargetWithEveryDefault) {
    const auto request = decode(R"({"target":{"display":{"id":3}}})");
    EXPECT_EQ(request.target, CaptureTarget::display(3));
    EXPECT_FALSE(request.showsCursor);
    EXPECT_EQ(request.windowShadow, WindowShadow::exclude);
    EXPECT_EQ(request.excludedBundleIDs, CaptureExclusions::defaultSensitiveBundleIDs());
    EXPECT_EQ(request.excludedBundleIDs.size(), 5u);
    EXPECT_TRUE(request.excludeOwnApp);
    EXPECT_EQ(request.dynamicRange, CaptureDynamicRange::sdr);
    EXPECT_FALSE(request.maxDimension);
    EXPECT_TRUE(request.includesChildWindows);
    EXPECT_FALSE(request.crop);
    EXPECT_TRUE(request.cleanDesk.empty());
}

TEST(CaptureRequestTest, KeepsAnEmptyExclusionListAndTreatsNullAsAbsent) {
    const auto request = decode(
        R"({"target":{"window":{"id":9}},"excludedBundleIDs":[],"maxDimension":null,"showsCursor":null})");
    EXPECT_TRUE(request.excludedBundleIDs.empty());
    EXPECT_FALSE(request.maxDimension);
    EXPECT_FALSE(request.showsCursor);
}

TEST(CaptureRequestTest, RoundTripsAndLeavesOutAbsentOptionals) {
    CaptureRequest plain(CaptureTarget::region({1, 2, 30, 40}));
    const auto json = plain.toJSON();
    EXPECT_FALSE(json.contains("maxDimension"));
    EXPECT_FALSE(json.contains("crop"));
    EXPECT_TRUE(json.contains("cleanDesk"));
    EXPECT_EQ(decodeJSON<CaptureRequest>(json), plain);

    CaptureRequest full(CaptureTarget::app("com.example.app"), true, WindowShadow::include, {"a.b"},
                        false, CaptureDynamicRange::hdrIfAvailable, 1280, false,
                        ScreenRect{5, 6, 7, 8}, {CleanDeskItem::dock, CleanDeskItem::desktopIcons});
    EXPECT_EQ(decodeJSON<CaptureRequest>(full.toJSON()), full);
    EXPECT_EQ(full.toJSON()["windowShadow"], "include");
    EXPECT_EQ(full.toJSON()["dynamicRange"], "hdrIfAvailable");
}

TEST(CaptureRequestTest, RefusesBadValues) {
    const char* cases[] = {
        R"({"showsCursor":true})",
        R"({"target":{"display":{"id":1}},"windowShadow":"soft"})",
        R"({"target":{"display":{"id":1}},"dynamicRange":"HDR"})",
        R"({"target":{"display":{"id":1}},"showsCursor":"yes"})",
        R"({"target":{"display":{"id":1}},"cleanDesk":["confetti"]})",
    };
    for (const auto* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), VornError);
    }
}

CapturedImage picture(double scale, int width = 100, int height = 50) {
    CaptureMetadata metadata(CaptureTarget::display(1), {100, 200}, scale, {width, height}, Date{});
    return CapturedImage(platform::Image(width, height, platform::PixelFormat::argb32Premultiplied),
                         metadata, false);
}

TEST(CapturedImageTest, CropsToWholePixelsRoundedAwayFromZero) {
    const auto cut = picture(2).cropped({110.25, 200, 10, 10});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->metadata.screenOrigin.x, 110.5); // pixel 21 = 20.5 rounded away from zero
    EXPECT_EQ(cut->metadata.screenOrigin.y, 200);
    EXPECT_EQ(cut->metadata.pixelSize, (PixelSize{20, 20}));
    EXPECT_EQ(cut->image.width(), 20);
    EXPECT_EQ(cut->metadata.scale, 2);
}

TEST(CapturedImageTest, CropClampsToThePictureOrGivesNothing) {
    const auto whole = picture(1).cropped({0, 0, 1000, 1000});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->metadata.screenOrigin, (ScreenPoint{100, 200}));
    EXPECT_EQ(whole->metadata.pixelSize, (PixelSize{100, 50}));

    EXPECT_FALSE(picture(1).cropped({0, 200, 50, 10}));     // wholly left
    EXPECT_FALSE(picture(1).cropped({1e300, 200, 10, 10})); // edge beyond int64
    EXPECT_FALSE(picture(1).cropped({std::nan(""), 200, 10, 10}));
}

TEST(CapturedImageTest, CropWithoutAPositiveScaleWorksInPoints) {
    const auto cut = picture(0).cropped({110, 210, 20, 5});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->metadata.pixelSize, (PixelSize{20, 5}));
    EXPECT_EQ(cut->metadata.screenOrigin, (ScreenPoint{110, 210}));
}

} // namespace
} // namespace vorn
