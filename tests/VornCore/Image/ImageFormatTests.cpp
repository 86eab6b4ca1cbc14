#include "VornCore/Image/ImageEncodeOptions.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ImageFormatTest, RawValuesAreExactLowerCaseNames) {
    EXPECT_EQ(imageFormatFromRawValue("jpeg"), ImageFormat::jpeg);
    EXPECT_EQ(imageFormatFromRawValue("jpg"), std::nullopt);
    EXPECT_EQ(imageFormatFromRawValue("PNG"), std::nullopt);
    for (const auto format : allImageFormats)
        EXPECT_EQ(imageFormatFromRawValue(rawValue(format)), format);
    EXPECT_EQ(rawValue(ImageFormat::jpeg), "jpeg");
    EXPECT_EQ(fileExtension(ImageFormat::jpeg), "jpg");
}

TEST(ImageFormatTest, FactsFollowTheTable) {
    struct Case {
        ImageFormat format;
        const char* extension;
        const char* identifier;
        const char* mime;
        bool lossy;
    };
    const Case cases[] = {
        {ImageFormat::png, "png", "public.png", "image/png", false},
        {ImageFormat::jpeg, "jpg", "public.jpeg", "image/jpeg", true},
        {ImageFormat::heic, "heic", "public.heic", "image/heic", true},
        {ImageFormat::tiff, "tiff", "public.tiff", "image/tiff", false},
        {ImageFormat::gif, "gif", "com.compuserve.gif", "image/gif", false},
        {ImageFormat::webp, "webp", "org.webmproject.webp", "image/webp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(fileExtension(c.format), c.extension);
        EXPECT_EQ(typeIdentifier(c.format), c.identifier);
        EXPECT_EQ(mimeType(c.format), c.mime);
        EXPECT_EQ(isLossy(c.format), c.lossy);
    }
    EXPECT_TRUE(isEncodable(ImageFormat::png));
    EXPECT_TRUE(isEncodable(ImageFormat::tiff));
    EXPECT_FALSE(isEncodable(ImageFormat::gif));
    EXPECT_FALSE(isEncodable(ImageFormat::webp));
    EXPECT_EQ(isEncodable(ImageFormat::heic), systemEncodableTypes().count("public.heic") == 1);
}

TEST(ImageFormatTest, TypeIdentifiersAndExtensionsGoThroughTheTypeTable) {
    EXPECT_EQ(imageFormatFromTypeIdentifier("public.png"), ImageFormat::png);
    EXPECT_EQ(imageFormatFromTypeIdentifier("com.compuserve.gif"), ImageFormat::gif);
    EXPECT_EQ(imageFormatFromTypeIdentifier("com.example.unknown"), std::nullopt);
    // Known, but conforming to none of the six.
    EXPECT_EQ(imageFormatFromTypeIdentifier("public.heif"), std::nullopt);
    EXPECT_EQ(imageFormatFromTypeIdentifier("public.image"), std::nullopt);

    struct Case {
        const char* extension;
        std::optional<ImageFormat> format;
    };
    const Case cases[] = {{"JPG", ImageFormat::jpeg},  {"jpeg", ImageFormat::jpeg},
                          {"Tif", ImageFormat::tiff},  {"heic", ImageFormat::heic},
                          {"WEBP", ImageFormat::webp}, {"txt", std::nullopt},
                          {"xyz", std::nullopt},       {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(imageFormatFromFileExtension(c.extension), c.format) << c.extension;
}

TEST(ImageFormatTest, EncodeOptionFactoriesAndPolicies) {
    EXPECT_EQ(ImageEncodeOptions::png(2),
              (ImageEncodeOptions{ImageFormat::png, 0.9, 2, ImageMetadataPolicy::strip}));
    EXPECT_EQ(ImageEncodeOptions::jpeg(0.5, 1),
              (ImageEncodeOptions{ImageFormat::jpeg, 0.5, 1, ImageMetadataPolicy::strip}));
    EXPECT_EQ(ImageEncodeOptions::heic(0.7, 3).format, ImageFormat::heic);
    EXPECT_EQ(std::hash<ImageEncodeOptions>{}(ImageEncodeOptions::png(1)),
              std::hash<ImageEncodeOptions>{}(ImageEncodeOptions::png(1)));
    EXPECT_EQ(imageMetadataPolicyFromRawValue("preserveWithoutLocation"),
              ImageMetadataPolicy::preserveWithoutLocation);
    EXPECT_EQ(imageMetadataPolicyFromRawValue("Strip"), std::nullopt);
    EXPECT_EQ(rawValue(ImageMetadataPolicy::strip), "strip");
}

} // namespace
} // namespace vorn
