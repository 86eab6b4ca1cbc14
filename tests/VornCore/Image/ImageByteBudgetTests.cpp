#include "VornCore/Image/ImageByteBudget.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/DecodeFailure.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelFormat;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Noise compresses badly in every format, so byte counts follow the pixel count. Pixels are
// half transparent where `translucent` is set, premultiplied as the format requires.
Image noise(int width, int height, bool translucent = false) {
    Image image(width, height, PixelFormat::argb32Premultiplied);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525U + 1013904223U;
            const std::uint32_t alpha = translucent ? 128 : 255;
            const auto channel = [&](int shift) { return ((state >> shift) & 0xFF) * alpha / 255; };
            const std::uint32_t pixel =
                (alpha << 24) | (channel(24) << 16) | (channel(16) << 8) | channel(8);
            std::memcpy(image.mutableRow(y) + 4 * x, &pixel, 4);
        }
    }
    return image;
}

std::int64_t size(const Image& image, ImageFormat format, double quality) {
    return static_cast<std::int64_t>(
        ImageCodec::encode(image, {format, quality, 1, ImageMetadataPolicy::strip}).size());
}

TEST(ImageByteBudgetTest, NeedsAtLeastAKilobyte) {
    const ImageByteBudget tooSmall{1023, {}, {}, 1};
    test::expectVornError(
        [&] { tooSmall.validate(); },
        VornError(VornError::Code::invalidArgument, "max bytes must be at least 1024, got 1023"));
    test::expectVornError(
        [&] { tooSmall.fit(noise(2, 2), ImageFormat::png, 1, 1); },
        VornError(VornError::Code::invalidArgument, "max bytes must be at least 1024, got 1023"));
    EXPECT_NO_THROW((ImageByteBudget{1024, {}, {}, 1}).validate());
}

TEST(ImageByteBudgetTest, DeliversAFirstEncodingThatFits) {
    const ImageByteBudget budget{1'000'000, {0.5}, {0.5}, 16};
    const Image image = noise(40, 30, true);
    for (const auto& [format, quality] :
         {std::pair{ImageFormat::png, std::optional<double>()}, {ImageFormat::jpeg, 0.7}}) {
        SCOPED_TRACE(rawValue(format));
        const auto fitted = budget.fit(image, format, 0.7, 2);
        EXPECT_EQ(fitted.data,
                  ImageCodec::encode(image, {format, 0.7, 2, ImageMetadataPolicy::strip}));
        EXPECT_EQ(fitted.image.pixels(), image.pixels());
        EXPECT_EQ(fitted.scale, 2);
        const ImageByteBudget::Report expected{
            1'000'000, static_cast<std::int64_t>(fitted.data.size()),
            format,    quality,
            {40, 30},  {40, 30},
            false,     1};
        EXPECT_EQ(fitted.report, expected);
        EXPECT_EQ(fitted.report.toJSON().contains("quality"), quality.has_value());
        EXPECT_FALSE(fitted.report.downscaled());
        EXPECT_EQ(fitted.report.factor(), 1);
        EXPECT_TRUE(fitted.report.axisFactors().isIdentity());
    }
}

TEST(ImageByteBudgetTest, ReplacesAScaleThatIsNotPositiveAndFiniteByOne) {
    const ImageByteBudget budget{1'000'000, {}, {}, 16};
    for (const double scale : {0.0, -2.0, nan, inf}) {
        SCOPED_TRACE(scale);
        const auto fitted = budget.fit(noise(8, 8), ImageFormat::png, 1, scale);
        EXPECT_EQ(fitted.scale, 1);
        EXPECT_NEAR(ImageCodec::inspect(fitted.data).dpi.value_or(0), 72, 0.01);
    }
}

TEST(ImageByteBudgetTest, FallsBackToFlattenedJPEGTryingQualitiesFromTheHighest) {
    const Image image = noise(64, 64, true);
    const Image flat = ImageByteBudget::flattened(image);
    const std::int64_t high = size(flat, ImageFormat::jpeg, 0.9);
    const std::int64_t low = size(flat, ImageFormat::jpeg, 0.3);
    ASSERT_LT(low, high);
    ASSERT_LT(high, size(image, ImageFormat::png, 1));
    const std::int64_t maxBytes = std::max<std::int64_t>(1024, (high + low) / 2);
    ASSERT_LT(maxBytes, high);

    for (const auto format : {ImageFormat::png, ImageFormat::tiff}) {
        SCOPED_TRACE(rawValue(format));
        const auto fitted = ImageByteBudget{maxBytes, {0.3, 0.9}, {}, 16}.fit(image, format, 1, 1);
        EXPECT_EQ(fitted.report.format, ImageFormat::jpeg);
        EXPECT_EQ(fitted.report.quality, 0.3);
        EXPECT_EQ(fitted.report.attempts, 3);
        EXPECT_TRUE(fitted.report.reencoded);
        EXPECT_EQ(fitted.report.byteCount, low);
        EXPECT_TRUE(fitted.image.samePixels(flat));
    }
}

TEST(ImageByteBudgetTest, ALossyRequestTriesOnlyLowerQualities) {
    const Image image = noise(64, 64);
    const std::int64_t at06 = size(image, ImageFormat::jpeg, 0.6);
    ASSERT_LT(at06, size(image, ImageFormat::jpeg, 0.8));
    ASSERT_GE(at06, 1024);
    const auto fitted =
        ImageByteBudget{at06, {0.95, 0.6, 0.8, 0.9}, {}, 16}.fit(image, ImageFormat::jpeg, 0.9, 1);
    EXPECT_EQ(fitted.report.quality, 0.6);
    EXPECT_EQ(fitted.report.attempts, 3); // 0.9 as asked, then 0.8 and 0.6
}

TEST(ImageByteBudgetTest, PassesOnTheCodecsRefusal) {
    const ImageByteBudget budget{1024, {0.5}, {0.5}, 1};
    for (const auto format : {ImageFormat::gif, ImageFormat::webp}) {
        SCOPED_TRACE(rawValue(format));
        test::expectVornError([&] { budget.fit(noise(4, 4), format, 0.9, 1); },
                              VornError(VornError::Code::invalidArgument,
                                        "Encoding to " + std::string(rawValue(format)) +
                                            " is not supported on this system"));
    }
}

TEST(ImageByteBudgetTest, ATooLargeHEICStaysHEICWithItsTransparency) {
    if (!isEncodable(ImageFormat::heic)) GTEST_SKIP() << "no HEIC encoder on this machine";
    const Image image = noise(64, 64, true);
    const std::int64_t first = size(image, ImageFormat::heic, 0.9);
    const auto fitted =
        ImageByteBudget{first - 1, {0.1}, {}, 16}.fit(image, ImageFormat::heic, 0.9, 1);
    EXPECT_EQ(fitted.report.format, ImageFormat::heic);
    EXPECT_EQ(fitted.image.pixels(), image.pixels());
    EXPECT_EQ(fitted.report.attempts, 2);
}

TEST(ImageByteBudgetTest, ReducesTheSideByTheSquareRootOfTheOvershoot) {
    struct Case {
        std::int64_t lastByteCount;
        std::int64_t side;
    };
    const Case cases[] = {
        {400'000, 900},    // factor 0.45
        {101'000, 1791},   // factor 0.8955…
        {10'000'000, 600}, // 0.09 is raised to 0.3
        {0, 569'209},      // a count of 0 counts as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastByteCount);
        EXPECT_EQ(ImageByteBudget::reducedSide(2000, 100'000, c.lastByteCount), c.side);
    }
}

TEST(ImageByteBudgetTest, DownscalesUntilAQualityFits) {
    const Image image = noise(400, 200);
    const ImageByteBudget budget{20'000, {}, {0.9, 0.5}, 16};
    const auto fitted = budget.fit(image, ImageFormat::png, 1, 2);
    const auto& report = fitted.report;
    EXPECT_TRUE(report.downscaled());
    EXPECT_EQ(report.format, ImageFormat::jpeg);
    EXPECT_LE(report.byteCount, 20'000);
    EXPECT_EQ(report.byteCount, static_cast<std::int64_t>(fitted.data.size()));
    EXPECT_EQ(report.originalPixelSize, (PixelSize{400, 200}));
    EXPECT_EQ(report.pixelSize, (PixelSize{fitted.image.width(), fitted.image.height()}));
    EXPECT_LT(report.pixelSize.width, 400);
    EXPECT_EQ(report.pixelSize.width, 2 * report.pixelSize.height);
    EXPECT_DOUBLE_EQ(fitted.scale, 2 * report.factor());
    EXPECT_DOUBLE_EQ(report.axisFactors().x, report.factor());
    EXPECT_EQ(fitted.image.format(), PixelFormat::rgb24); // reduced from the flattened image
    EXPECT_TRUE(report.quality == 0.9 || report.quality == 0.5);
}

TEST(ImageByteBudgetTest, GivesUpAtTheMinimumDimensionNamingTheLastAttempt) {
    const Image image = noise(400, 200);
    const std::int64_t png = size(image, ImageFormat::png, 1);

    // No reduction allowed: the message names the full size and the smallest full-size count.
    test::expectVornError(
        [&] {
            ImageByteBudget{1024, {}, {0.5}, 400}.fit(image, ImageFormat::png, 1, 1);
        },
        VornError(VornError::Code::invalidArgument,
                  "The image doesn't fit in 1024 bytes even as a 400x200 jpeg (" +
                      std::to_string(png) + " bytes); allow more bytes."));

    // Without reduction qualities the size shrinks by 0.3 per pass, 400 to 120 to 36, and the
    // message names the last reduced size with the unchanged count.
    test::expectVornError(
        [&] {
            ImageByteBudget{1024, {}, {}, 100}.fit(image, ImageFormat::png, 1, 1);
        },
        VornError(VornError::Code::invalidArgument,
                  "The image doesn't fit in 1024 bytes even as a 120x60 jpeg (" +
                      std::to_string(png) + " bytes); allow more bytes."));

    // With qualities the last count is the last reduced attempt's.
    const std::int64_t jpegAt01 = size(ImageByteBudget::flattened(image), ImageFormat::jpeg, 0.1);
    const ImageByteBudget budget{1024, {0.1}, {}, 400};
    test::expectVornError([&] { budget.fit(image, ImageFormat::png, 1, 1); },
                          VornError(VornError::Code::invalidArgument,
                                    "The image doesn't fit in 1024 bytes even as a 400x200 jpeg (" +
                                        std::to_string(std::min(png, jpegAt01)) +
                                        " bytes); allow more bytes."));
}

TEST(ImageByteBudgetTest, FlattensOntoWhite) {
    Image image(3, 1, PixelFormat::argb32Premultiplied);
    const std::uint32_t pixels[] = {0x00000000U, 0x80400000U, 0xFF102030U};
    std::memcpy(image.mutablePixels(), pixels, sizeof pixels);
    const Image flat = ImageByteBudget::flattened(image);
    EXPECT_EQ(flat.format(), PixelFormat::rgb24);
    std::uint32_t out[3];
    std::memcpy(out, flat.pixels(), sizeof out);
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFFFFFFU);                      // transparent: white
    EXPECT_EQ(out[1] & 0xFFFFFF, (0x40U + 0x7F) << 16 | 0x7F7FU); // half red over white
    EXPECT_EQ(out[2] & 0xFFFFFF, 0x102030U);                      // opaque: unchanged

    Image deep(1, 1, PixelFormat::rgba64Premultiplied);
    const std::uint16_t halfBlue[] = {0, 0, 32768, 32768};
    std::memcpy(deep.mutablePixels(), halfBlue, sizeof halfBlue);
    std::uint32_t deepOut = 0;
    std::memcpy(&deepOut, ImageByteBudget::flattened(deep).pixels(), 4);
    EXPECT_EQ(deepOut & 0xFFFFFF, 0x7F7FFFU);
}

TEST(ImageByteBudgetTest, ReturnsAnImageWithoutAlphaAsItIs) {
    const Image opaque(5, 5, PixelFormat::rgb24);
    EXPECT_EQ(ImageByteBudget::flattened(opaque).pixels(), opaque.pixels());
    const Image grey(5, 5, PixelFormat::a8, {platform::ColorSpace::Kind::grey, nullptr});
    EXPECT_EQ(ImageByteBudget::flattened(grey).pixels(), grey.pixels());

    const Image mask(2, 2, PixelFormat::a8, {platform::ColorSpace::Kind::other, nullptr});
    const Image flat = ImageByteBudget::flattened(mask);
    EXPECT_EQ(flat.format(), PixelFormat::rgb24);
    EXPECT_EQ(flat.colorSpace().kind, platform::ColorSpace::Kind::sRGB);
    test::expectVornError([] { ImageByteBudget::flattened(Image()); },
                          VornError(VornError::Code::imageEncodeFailed,
                                    "Could not allocate a buffer to flatten the image"));
}

TEST(ImageByteBudgetTest, ReportsComputeTheirFactorsAndRoundTripThroughJSON) {
    const ImageByteBudget::Report report{
        100'000, 98'000, ImageFormat::jpeg, 0.8, {900, 450}, {2000, 1000}, true, 5};
    EXPECT_TRUE(report.downscaled());
    EXPECT_EQ(report.factor(), 0.45);
    EXPECT_EQ(report.axisFactors(), (AxisFactors{0.45, 0.45}));
    EXPECT_EQ(report.toJSON(),
              nlohmann::ordered_json::parse(R"({"maxBytes":100000,"byteCount":98000,
        "format":"jpeg","quality":0.8,"pixelSize":{"width":900,"height":450},
        "originalPixelSize":{"width":2000,"height":1000},"reencoded":true,"attempts":5})"));
    EXPECT_EQ(roundTrip(report), report);

    auto noQuality = report;
    noQuality.quality.reset();
    noQuality.originalPixelSize = {0, 1000};
    EXPECT_EQ(roundTrip(noQuality), noQuality);
    EXPECT_EQ(noQuality.factor(), 0.9);
    EXPECT_TRUE(noQuality.axisFactors().isIdentity());
    noQuality.originalPixelSize = {0, 0};
    EXPECT_EQ(noQuality.factor(), 1);

    auto without = [&](const char* key) {
        auto json = report.toJSON();
        json.erase(key);
        return json.dump();
    };
    EXPECT_EQ(decodeFailure<ImageByteBudget::Report>(without("attempts")), "$.attempts is missing");
    EXPECT_EQ(decodeJSONText<ImageByteBudget::Report>(without("quality")).quality, std::nullopt);
    auto badFormat = report.toJSON();
    badFormat["format"] = "bmp";
    EXPECT_EQ(decodeFailure<ImageByteBudget::Report>(badFormat.dump()),
              R"($.format has an unknown value "bmp")");
}

struct ImageByteBudgetSamples {
    using Value = ImageByteBudget;
    static std::vector<ImageByteBudget> distinct() {
        return {
            {2048, {0.8}, {0.6}, 64}, {4096, {0.8}, {0.6}, 64}, {2048, {0.7}, {0.6}, 64},
            {2048, {0.8}, {0.5}, 64}, {2048, {0.8}, {0.6}, 32}, {2048, {}, {0.8, 0.6}, 64},
        };
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ImageByteBudget, ValueSemanticsTest, ImageByteBudgetSamples);

struct ImageByteBudgetReportSamples {
    using Value = ImageByteBudget::Report;
    static std::vector<ImageByteBudget::Report> distinct() {
        const ImageByteBudget::Report report{
            2048, 1000, ImageFormat::png, std::nullopt, {10, 10}, {10, 10}, false, 1};
        auto withQuality = report;
        withQuality.quality = 0.0;
        return {report, withQuality};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ImageByteBudgetReport, ValueSemanticsTest,
                               ImageByteBudgetReportSamples);

} // namespace
} // namespace vorn
