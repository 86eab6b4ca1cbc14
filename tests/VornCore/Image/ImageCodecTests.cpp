#include "VornCore/Image/ImageCodec.hpp"

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/ImageIO/HostileImages.hpp"
#include "Platform/ImageIO/ImageIO.hpp"
#include "Platform/ImageIO/ImageMetadata.hpp"
#include "Platform/ImageIO/TestImages.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Image/ImageDataCompleteness.hpp"
#include "VornCore/Image/ParallelPNGEncoder.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vorn {
namespace {

using platform::Image;
using platform::testing::gradient;

TEST(ImageCodecTest, RefusesFormatsAndScalesItCannotWrite) {
    const Image image = gradient(2, 2, false);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        ImageFormat format;
        double scale;
        const char* message;
    };
    const Case cases[] = {
        {ImageFormat::gif, 1, "Encoding to gif is not supported on this system"},
        {ImageFormat::webp, 0, "Encoding to webp is not supported on this system"}, // format first
        {ImageFormat::png, 0, "scale must be a positive number, got 0.0"},
        {ImageFormat::png, -2, "scale must be a positive number, got -2.0"},
        {ImageFormat::jpeg, -0.25, "scale must be a positive number, got -0.25"},
        {ImageFormat::png, nan, "scale must be a positive number, got nan"},
        {ImageFormat::png, inf, "scale must be a positive number, got inf"},
        {ImageFormat::tiff, -inf, "scale must be a positive number, got -inf"},
    };
    for (const auto& c : cases)
        test::expectVornError(
            [&] {
                ImageCodec::encode(image, {c.format, 0.9, c.scale, ImageMetadataPolicy::strip});
            },
            VornError(VornError::Code::invalidArgument, c.message));
    EXPECT_NO_THROW(ImageCodec::encode(image, ImageEncodeOptions::png(1e-9)));
}

TEST(ImageCodecTest, WritesSeventyTwoDotsPerInchTimesTheScale) {
    const Image image = gradient(6, 4, false);
    for (const auto format :
         {ImageFormat::png, ImageFormat::jpeg, ImageFormat::tiff, ImageFormat::heic}) {
        SCOPED_TRACE(rawValue(format));
        if (!isEncodable(format)) continue;
        const auto bytes = ImageCodec::encode(image, {format, 0.9, 2, ImageMetadataPolicy::strip});
        const ImageInfo info = ImageCodec::inspect(bytes);
        EXPECT_EQ(info.format, format);
        EXPECT_EQ(info.pixelSize, (PixelSize{6, 4}));
        EXPECT_EQ(info.orientation, 1);
        ASSERT_TRUE(info.dpi.has_value());
        EXPECT_NEAR(*info.dpi, 144, 0.01);
        EXPECT_EQ(ImageCodec::pointScale(bytes, "shot.png"), 2);
    }
}

TEST(ImageCodecTest, RoundTripsKeepPixels) {
    const Image lossless = gradient(12, 7, true);
    for (const auto format : {ImageFormat::png, ImageFormat::tiff}) {
        const Image back = ImageCodec::decode(
            ImageCodec::encode(lossless, {format, 1, 1, ImageMetadataPolicy::strip}), true);
        EXPECT_LE(platform::testing::largestDifference(back, lossless), 1) << rawValue(format);
    }
    const Image photo = gradient(32, 16, false);
    for (const auto format : {ImageFormat::jpeg, ImageFormat::heic}) {
        if (!isEncodable(format)) continue;
        const Image back = ImageCodec::decode(
            ImageCodec::encode(photo, {format, 0.95, 1, ImageMetadataPolicy::strip}), true);
        EXPECT_LE(platform::testing::largestDifference(back, photo), 40) << rawValue(format);
    }
}

TEST(ImageCodecTest, QualityIsClampedAndIgnoredByLosslessFormats) {
    const Image image = gradient(16, 16, false);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    const auto jpeg = [&](double quality) {
        return ImageCodec::encode(image, ImageEncodeOptions::jpeg(quality, 1));
    };
    // What the writer does when it is given no quality.
    platform::EncodeSettings unset;
    unset.typeIdentifier = "public.jpeg";
    const auto writersDefault = platform::encodeImage(image, unset);
    const struct {
        double quality;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {1.7, jpeg(1)}, {inf, jpeg(1)}, {-3, jpeg(0)}, {-inf, jpeg(0)}, {nan, writersDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(jpeg(c.quality), c.expected);
    }
    EXPECT_NE(jpeg(0), jpeg(1));
    EXPECT_EQ(ImageCodec::encode(image, {ImageFormat::png, 0.1, 1, ImageMetadataPolicy::strip}),
              ImageCodec::encode(image, {ImageFormat::png, 1, 1, ImageMetadataPolicy::strip}));
}

TEST(ImageCodecTest, ColourModelsOtherThanRGBAndGreyAreWrittenAsSRGB) {
    Image odd =
        gradient(3, 3, false, platform::ColorSpace{platform::ColorSpace::Kind::other, nullptr});
    const Image back =
        ImageCodec::decode(ImageCodec::encode(odd, ImageEncodeOptions::png(1)), true);
    EXPECT_EQ(back.colorSpace().kind, platform::ColorSpace::Kind::sRGB);

    // Display P3 is an RGB model: written with its own profile, and read back as P3.
    const Image p3 = gradient(3, 3, false, platform::displayP3ColorSpace());
    const Image p3Back =
        ImageCodec::decode(ImageCodec::encode(p3, ImageEncodeOptions::png(1)), true);
    EXPECT_EQ(p3Back.colorSpace().kind, platform::ColorSpace::Kind::displayP3);
    EXPECT_LE(platform::testing::largestDifference(p3Back, p3), 0);

    const Image grey = gradient(3, 3, false, platform::greyColorSpace());
    EXPECT_EQ(ImageCodec::decode(ImageCodec::encode(grey, ImageEncodeOptions::png(1)), true)
                  .colorSpace()
                  .kind,
              platform::ColorSpace::Kind::grey);
}

TEST(ImageCodecTest, LargePNGsGoToTheParallelEncoder) {
    Image large(2000, 1000, platform::PixelFormat::argb32Premultiplied);
    platform::setPixel(large, 5, 5, {10, 200, 30, 255});
    Image tagged = large;
    tagged.setColorSpace(platform::sRGBColorSpace());
    const auto parallel = ParallelPNGEncoder::encode(
        tagged, 72, static_cast<int>(std::max(1U, std::thread::hardware_concurrency())), 2,
        2'097'152);
    ASSERT_TRUE(parallel.has_value());
    EXPECT_EQ(ImageCodec::encode(large, ImageEncodeOptions::png(1)), *parallel);
    // Through transcoding with the override off, the same image goes to the system writer.
    const auto viaWriter = ImageCodec::transcode(*parallel, ImageEncodeOptions::png(1), false);
    EXPECT_NE(viaWriter, *parallel);
    EXPECT_TRUE(
        ImageCodec::decode(viaWriter, true).samePixels(ImageCodec::decode(*parallel, true)));

    Image smaller(1999, 1000, platform::PixelFormat::argb32Premultiplied);
    Image smallerTagged = smaller;
    smallerTagged.setColorSpace(platform::sRGBColorSpace());
    EXPECT_NE(ImageCodec::encode(smaller, ImageEncodeOptions::png(1)),
              ParallelPNGEncoder::encode(smallerTagged, 72, 4, 2, 2'097'152));
    // Grey is refused by the parallel encoder and written by the system writer, still grey.
    Image grey(2000, 1000, platform::PixelFormat::argb32Premultiplied, platform::greyColorSpace());
    const auto greyBytes = ImageCodec::encode(grey, ImageEncodeOptions::png(1));
    EXPECT_EQ(platform::readImageProperties(greyBytes).colorModel, platform::ImageColorModel::grey);
}

TEST(ImageCodecTest, OrientationIsAppliedOnDecodeButInspectReportsTheStoredImage) {
    const Image stored = gradient(40, 30, false);
    const auto jpeg = platform::testing::withExifOrientation(
        ImageCodec::encode(stored, ImageEncodeOptions::jpeg(1, 1)), 6);
    const ImageInfo info = ImageCodec::inspect(jpeg);
    EXPECT_EQ(info.pixelSize, (PixelSize{40, 30}));
    EXPECT_EQ(info.orientation, 6);
    const Image upright = ImageCodec::decode(jpeg, true);
    EXPECT_EQ(upright.width(), 30);
    EXPECT_EQ(upright.height(), 40);
    EXPECT_EQ(ImageCodec::decode(jpeg, false).width(), 40);
    // Re-encoding writes upright pixels with orientation 1.
    const ImageInfo again =
        ImageCodec::inspect(ImageCodec::transcode(jpeg, ImageEncodeOptions::png(1)));
    EXPECT_EQ(again.pixelSize, (PixelSize{30, 40}));
    EXPECT_EQ(again.orientation, 1);
}

TEST(ImageCodecTest, InspectsFramesAndMissingResolution) {
    const auto gif = platform::testing::tinyGIF(3);
    const ImageInfo info = ImageCodec::inspect(gif);
    EXPECT_EQ(info.format, ImageFormat::gif);
    EXPECT_EQ(info.typeIdentifier, "com.compuserve.gif");
    EXPECT_EQ(info.frameCount, 3);
    EXPECT_FALSE(info.dpi.has_value());
    EXPECT_EQ(ImageCodec::pointScale(gif, "icon@2x"), 2);
    EXPECT_EQ(ImageCodec::pointScale(std::vector<std::uint8_t>{1, 2, 3}, "x"), 1);
}

TEST(ImageCodecTest, PointScaleRoundsTheResolution) {
    struct Case {
        std::optional<double> dpi;
        const char* name;
        double scale;
    };
    const Case cases[] = {{72, "a@2x", 2}, {400, "a@3x", 3},       {144, "a", 2},
                          {108, "a", 2},   {100, "a", 1},          {216, "a", 3},
                          {400, "a", 4},   {std::nullopt, "a", 1}, {0, "a", 1},
                          {-144, "a", 1},  {std::nan(""), "a", 1}, {144, "a@2X", 2},
                          {10, "a", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageCodec::pointScale(c.dpi, c.name), c.scale)
            << c.name << " " << c.dpi.value_or(-1);
}

TEST(ImageCodecTest, DecodeFailuresNameTheirCause) {
    const auto png = ImageCodec::encode(gradient(8, 8, false), ImageEncodeOptions::png(1));
    std::vector<std::uint8_t> brokenHeader(png.begin(), png.begin() + 8);
    brokenHeader.insert(brokenHeader.end(),
                        {0, 0, 0, 4, 'a', 'b', 'c', 'd', 1, 2, 3, 4, 0, 0, 0, 0});
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n',
                                            ' ', 'i', 'm', 'a', 'g', 'e'};
    const auto decodeFailed = VornError::Code::imageDecodeFailed;
    test::expectVornError([] { ImageCodec::decode(std::vector<std::uint8_t>{}, true); },
                          VornError(decodeFailed, "Image data is empty"));
    test::expectVornError([&] { ImageCodec::decode(text, true); },
                          VornError(decodeFailed, "Data is not an image format ImageIO can read"));
    test::expectVornError([&] { ImageCodec::inspect(text); },
                          VornError(decodeFailed, "Data is not an image format ImageIO can read"));
    test::expectVornError([&] { ImageCodec::inspect(brokenHeader); },
                          VornError(decodeFailed, "Image data has no readable first frame"));
    test::expectVornError([&] { ImageCodec::transcode(text, ImageEncodeOptions::png(1)); },
                          VornError(decodeFailed, "Data is not an image format ImageIO can read"));
    // Complete files from outside whose pixel data is short or too little for their size.
    const auto jpeg = ImageCodec::encode(gradient(32, 32, false), ImageEncodeOptions::jpeg(0.8, 1));
    for (const auto& hostile :
         {platform::testing::jpegWithShortScan(jpeg, 0.5),
          platform::testing::gif(16384, 16384, 1, 1), platform::testing::gifIndexBeyondPalette()})
        test::expectVornError([&] { ImageCodec::decode(hostile, true); },
                              VornError(decodeFailed, "Image data is truncated or corrupt"));
    test::expectVornError(
        [] { ImageCodec::decode(std::filesystem::path("/nonexistent/kivvo/x.png"), true); },
        VornError(VornError::Code::ioError,
                  "Could not read image at /nonexistent/kivvo/x.png: No such file or directory"));
}

TEST(ImageCodecTest, RefusesWhatIsNotARegularFileBeforeReading) {
    // A pipe with no writer would block a plain open forever, /dev/zero never ends.
    platform::TemporaryFolder folder;
    const auto pipe = folder.path() / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {pipe, "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {folder.path(), "Is a directory"},
    };
    for (const auto& [file, problem] : cases) {
        SCOPED_TRACE(file.string());
        test::expectVornError(
            [&] { ImageCodec::decode(file, true); },
            VornError(VornError::Code::ioError,
                      "Could not read image at " + file.string() + ": " + problem));
    }
}

TEST(ImageCodecTest, CutPNGAndJPEGBytesAreReportedTruncated) {
    const auto png = ImageCodec::encode(gradient(20, 20, true), ImageEncodeOptions::png(1));
    const auto jpeg = ImageCodec::encode(gradient(20, 20, false), ImageEncodeOptions::jpeg(0.8, 1));
    for (const auto* bytes : {&png, &jpeg}) {
        for (std::size_t length = 1; length < bytes->size(); ++length) {
            const std::vector<std::uint8_t> cut(
                bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(length));
            try {
                ImageCodec::decode(cut, true);
                ADD_FAILURE() << "decoded " << length << " of " << bytes->size() << " bytes";
            } catch (const VornError& error) {
                ASSERT_EQ(error.code(), VornError::Code::imageDecodeFailed) << error.message();
            }
        }
        auto extra = *bytes;
        extra.insert(extra.end(), {1, 2, 3, 4, 5});
        EXPECT_NO_THROW(ImageCodec::decode(extra, true));
    }
}

TEST(ImageDataCompletenessTest, WalksPNGChunks) {
    const auto png = ImageCodec::encode(gradient(4, 4, false), ImageEncodeOptions::png(1));
    EXPECT_TRUE(ImageDataCompleteness::pngIsComplete(png));
    EXPECT_FALSE(ImageDataCompleteness::pngIsComplete({}));
    EXPECT_FALSE(ImageDataCompleteness::pngIsComplete(
        std::vector<std::uint8_t>(png.begin(), png.end() - 1)));
    // IEND straight after IHDR: no image data.
    std::vector<std::uint8_t> noData(png.begin(), png.begin() + 33);
    noData.insert(noData.end(), png.end() - 12, png.end());
    EXPECT_FALSE(ImageDataCompleteness::pngIsComplete(noData));
    // A length with its top bit set.
    auto huge = png;
    huge[33] = 0x80;
    EXPECT_FALSE(ImageDataCompleteness::pngIsComplete(huge));
    EXPECT_TRUE(ImageDataCompleteness::isTruncated(noData, "public.png"));
    EXPECT_FALSE(ImageDataCompleteness::isTruncated(noData, "public.tiff"));
}

TEST(ImageDataCompletenessTest, WalksJPEGSegmentsAndScans) {
    const auto jpeg = ImageCodec::encode(gradient(16, 16, false), ImageEncodeOptions::jpeg(0.8, 1));
    EXPECT_TRUE(ImageDataCompleteness::jpegIsComplete(jpeg));
    EXPECT_FALSE(ImageDataCompleteness::jpegIsComplete(
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.end() - 2)));
    // EOI before any scan.
    const std::vector<std::uint8_t> noScan = {0xFF, 0xD8, 0xFF, 0xE0, 0x00,
                                              0x04, 0x00, 0x00, 0xFF, 0xD9};
    EXPECT_FALSE(ImageDataCompleteness::jpegIsComplete(noScan));
    // Stuffed zeros, restart markers and fill inside the scan do not end it.
    const std::vector<std::uint8_t> scan = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF,
                                            0x00, 0x34, 0xFF, 0xD3, 0x56, 0xFF, 0xFF, 0xD9};
    EXPECT_TRUE(ImageDataCompleteness::jpegIsComplete(scan));
    EXPECT_FALSE(
        ImageDataCompleteness::jpegIsComplete(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
    EXPECT_FALSE(
        ImageDataCompleteness::isTruncated(std::vector<std::uint8_t>{1, 2}, "public.heic"));
}

// EXIF with a Make text, a GPS directory and a maker note, to see what re-encoding keeps.
std::vector<std::uint8_t> exifWithLocation() {
    return {'I',  'I',  42,   0,    8,   0,   0,   0,   3,   0, // IFD0 at 8: three entries
            0x0F, 0x01, 2,    0,    8,   0,   0,   0,   50,  0,   0,   0, // Make, ASCII[8] at 50
            0x69, 0x87, 4,    0,    1,   0,   0,   0,   58,  0,   0,   0, // Exif IFD at 58
            0x25, 0x88, 4,    0,    1,   0,   0,   0,   76,  0,   0,   0, // GPS IFD at 76
            0,    0,    0,    0,    'K', 'i', 'v', 'v', 'o', 'C', 'o', 0, // 50: the Make text
            1,    0,    0x7C, 0x92, 7,   0,   8,   0,   0,   0,   94,  0,
            0,    0,    0,    0,    0,   0, // 58: maker note at 94
            1,    0,    0x01, 0x00, 2,   0,   2,   0,   0,   0,   'N', 0,
            0,    0,    0,    0,    0,   0,              // 76: latitude ref "N"
            'S',  'E',  'C',  'R',  'E', 'T', '!', '!'}; // 94: the maker note
}

bool contains(const std::vector<std::uint8_t>& haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

TEST(ImageCodecTest, TranscodingCarriesMetadataWithoutLocation) {
    const auto plain = ImageCodec::encode(gradient(8, 8, false), ImageEncodeOptions::jpeg(0.9, 1));
    const auto exif = exifWithLocation();
    std::vector<std::uint8_t> segment = {0xFF,
                                         0xE1,
                                         static_cast<std::uint8_t>((exif.size() + 8) >> 8),
                                         static_cast<std::uint8_t>(exif.size() + 8),
                                         'E',
                                         'x',
                                         'i',
                                         'f',
                                         0,
                                         0};
    segment.insert(segment.end(), exif.begin(), exif.end());
    auto photo = plain;
    photo.insert(photo.begin() + 2, segment.begin(), segment.end());
    ASSERT_TRUE(contains(photo, "KivvoCo"));

    const auto kept = ImageCodec::transcode(
        photo, {ImageFormat::jpeg, 0.9, 2, ImageMetadataPolicy::preserveWithoutLocation});
    const auto blocks = platform::readMetadataBlocks(kept);
    ASSERT_TRUE(blocks.exif.has_value());
    EXPECT_TRUE(contains(*blocks.exif, "KivvoCo"));
    EXPECT_FALSE(contains(*blocks.exif, "SECRET!!"));
    EXPECT_FALSE(contains(kept, "SECRET!!"));
    EXPECT_EQ(std::count(blocks.exif->begin(), blocks.exif->end(), 'N'), 0);
    EXPECT_NEAR(*ImageCodec::inspect(kept).dpi, 144, 0.01);

    const auto stripped =
        ImageCodec::transcode(photo, {ImageFormat::jpeg, 0.9, 1, ImageMetadataPolicy::strip});
    EXPECT_FALSE(platform::readMetadataBlocks(stripped).exif.has_value());
    EXPECT_FALSE(contains(stripped, "KivvoCo"));
}

} // namespace
} // namespace vorn
