#include "Platform/ImageIO/ImageIO.hpp"

#include "HostileImages.hpp"
#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/ImageIO/PNGChunks.hpp"
#include "TestImages.hpp"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>

namespace vorn::platform {
namespace {

using testing::ByteVector;
using testing::gradient;
using testing::jpegDeclaring;
using testing::largestDifference;

std::vector<std::uint8_t> encoded(const Image& image, const std::string& type, double dpi = 72,
                                  std::optional<double> quality = std::nullopt) {
    return encodeImage(image, {type, dpi, quality, {}});
}

bool canEncode(const std::string& type) {
    const auto& types = encodableTypeIdentifiers();
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::vector<std::uint8_t> webp(const Image& image) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const RGBA8 p = pixelAt(image, x, y);
            std::copy_n(&p.r, 0, rgba.begin());
            const std::size_t at = (static_cast<std::size_t>(y) * image.width() + x) * 4;
            rgba[at] = p.r, rgba[at + 1] = p.g, rgba[at + 2] = p.b, rgba[at + 3] = p.a;
        }
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(rgba.data(), image.width(), image.height(), image.width() * 4, &out);
    std::vector<std::uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

TEST(ImageIOTest, LosslessFormatsGiveBackTheSamePixels) {
    const Image source = gradient(17, 9, true);
    for (const std::string type : {"public.png", "public.tiff"}) {
        SCOPED_TRACE(type);
        const auto bytes = encoded(source, type);
        EXPECT_EQ(imageTypeIdentifier(bytes), type);
        const Image decoded = decodeImage(bytes);
        ASSERT_EQ(decoded.width(), 17);
        ASSERT_EQ(decoded.height(), 9);
        EXPECT_LE(largestDifference(decoded, source), 1); // premultiplication rounding only
    }
    const Image fromWebP = decodeImage(webp(source));
    EXPECT_LE(largestDifference(fromWebP, source), 1);
}

TEST(ImageIOTest, LossyFormatsGiveBackClosePixels) {
    const Image source = gradient(32, 16, false);
    for (const std::string type : {"public.jpeg", "public.heic", "public.avif"}) {
        SCOPED_TRACE(type);
        if (!canEncode(type)) continue;
        const auto bytes = encoded(source, type, 72, 0.95);
        EXPECT_EQ(imageTypeIdentifier(bytes), type);
        const Image decoded = decodeImage(bytes);
        ASSERT_EQ(decoded.width(), 32);
        ASSERT_EQ(decoded.height(), 16);
        EXPECT_LE(largestDifference(decoded, source), 40);
    }
}

TEST(ImageIOTest, ThisMachineWritesHEIC) {
    EXPECT_TRUE(canEncode("public.heic"));
    EXPECT_TRUE(canEncode("public.png"));
}

TEST(ImageIOTest, ResolutionIsWrittenAndReadBack) {
    const Image source = gradient(8, 8, false);
    for (const std::string type : {"public.png", "public.jpeg", "public.tiff", "public.heic"}) {
        SCOPED_TRACE(type);
        if (!canEncode(type)) continue;
        const auto properties = readImageProperties(encoded(source, type, 144));
        ASSERT_TRUE(properties.dpiWidth.has_value());
        EXPECT_NEAR(*properties.dpiWidth, 144, 0.01);
        EXPECT_EQ(properties.pixelWidth, 8);
        EXPECT_EQ(properties.frameCount, 1);
    }
}

TEST(ImageIOTest, ExifOrientationTurnsTheImageUpright) {
    const Image source = gradient(4, 2, false);
    const auto jpeg = testing::withExifOrientation(encoded(source, "public.jpeg", 72, 1.0), 6);
    const auto properties = readImageProperties(jpeg);
    EXPECT_EQ(properties.pixelWidth, 4);
    EXPECT_EQ(properties.pixelHeight, 2);
    EXPECT_EQ(properties.orientation, 6);

    const Image upright = decodeImage(jpeg);
    ASSERT_EQ(upright.width(), 2);
    ASSERT_EQ(upright.height(), 4);
    EXPECT_EQ(decodeImage(jpeg, {.applyOrientation = false}).width(), 4);
    // Orientation 6 means the stored image is shown turned clockwise.
    EXPECT_EQ(orientedImage(source, 6).width(), 2);
    EXPECT_TRUE(pixelAt(orientedImage(source, 6), 1, 0) == pixelAt(source, 0, 0));
    EXPECT_TRUE(pixelAt(orientedImage(source, 6), 0, 3) == pixelAt(source, 3, 1));
}

TEST(ImageIOTest, EveryOrientationMovesTheCornersWhereEXIFSays) {
    Image source(3, 2, PixelFormat::argb32Premultiplied);
    setPixel(source, 0, 0, {255, 0, 0, 255}); // top-left marked red
    struct Case {
        int orientation;
        int x, y; // where the red pixel lands
    };
    const Case cases[] = {{1, 0, 0}, {2, 2, 0}, {3, 2, 1}, {4, 0, 1},
                          {5, 0, 0}, {6, 1, 0}, {7, 1, 2}, {8, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Image out = orientedImage(source, c.orientation);
        EXPECT_EQ(pixelAt(out, c.x, c.y).r, 255);
    }
}

TEST(ImageIOTest, EmbeddedProfilesTagTheDecodedImage) {
    const Image p3 = gradient(4, 4, false, displayP3ColorSpace());
    for (const std::string type : {"public.png", "public.jpeg", "public.tiff", "public.heic"}) {
        SCOPED_TRACE(type);
        if (!canEncode(type)) continue;
        const Image decoded = decodeImage(encoded(p3, type, 72, 1.0));
        EXPECT_EQ(decoded.colorSpace().kind, ColorSpace::Kind::displayP3);
    }
    EXPECT_EQ(decodeImage(encoded(gradient(2, 2, false), "public.png")).colorSpace().kind,
              ColorSpace::Kind::sRGB);
}

TEST(ImageIOTest, GreyImagesAreWrittenGrey) {
    Image grey = gradient(5, 3, false, greyColorSpace());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            setPixel(grey, x, y,
                     {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(x * 50),
                      static_cast<std::uint8_t>(x * 50), 255});
    for (const std::string type : {"public.png", "public.jpeg", "public.tiff"}) {
        SCOPED_TRACE(type);
        const auto bytes = encoded(grey, type, 72, 1.0);
        EXPECT_EQ(readImageProperties(bytes).colorModel, ImageColorModel::grey);
        const Image decoded = decodeImage(bytes);
        EXPECT_EQ(decoded.colorSpace().kind, ColorSpace::Kind::grey);
        EXPECT_LE(largestDifference(decoded, grey), 2);
    }
}

TEST(ImageIOTest, SixteenBitPNGKeepsItsDepthWhenAsked) {
    Image wide(3, 1, PixelFormat::rgba64Premultiplied);
    auto* pixels = reinterpret_cast<std::uint16_t*>(wide.mutablePixels());
    const std::uint16_t values[] = {1000, 30000, 65535, 65535, 0, 1,
                                    2,    65535, 12345, 54321, 7, 65535};
    std::copy(std::begin(values), std::end(values), pixels);
    const auto bytes = encoded(wide, "public.png");
    EXPECT_EQ(readImageProperties(bytes).bitsPerComponent, 16);
    const Image kept = decodeImage(bytes, {.keepSixteenBit = true});
    ASSERT_EQ(kept.format(), PixelFormat::rgba64Premultiplied);
    EXPECT_TRUE(std::equal(std::begin(values), std::end(values),
                           reinterpret_cast<const std::uint16_t*>(kept.pixels())));
    EXPECT_EQ(decodeImage(bytes).format(), PixelFormat::argb32Premultiplied);
}

TEST(ImageIOTest, PropertiesOfGIFCountFramesWithoutDecoding) {
    const auto gif = testing::tinyGIF(3);
    const auto properties = readImageProperties(gif);
    EXPECT_EQ(properties.typeIdentifier, "com.compuserve.gif");
    EXPECT_EQ(properties.frameCount, 3);
    EXPECT_FALSE(properties.dpiWidth.has_value());
    EXPECT_EQ(pixelAt(decodeImage(gif), 0, 0), (RGBA8{255, 255, 255, 255}));
}

TEST(ImageIOTest, UnknownBytesAreNotAnImage) {
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(imageTypeIdentifier(text).has_value());
    try {
        decodeImage(text);
        ADD_FAILURE() << "decoded text";
    } catch (const ImageIOError& error) {
        EXPECT_EQ(error.kind(), ImageIOError::Kind::notAnImage);
    }
}

// A CMYK output profile whose table sends every ink mix to paper white, so pixels converted
// through it cannot be mistaken for the complement formula's.
std::vector<std::uint8_t> whiteCMYKProfile() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    std::vector<cmsUInt16Number> table(16 * 3, 0x8000);                  // a* and b* 0
    for (std::size_t i = 0; i < table.size(); i += 3) table[i] = 0xFF00; // L* 100
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(pipeline, cmsAT_END,
                           cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table.data()));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

std::vector<std::uint8_t> cmykJPEG(int width, int height, std::span<const std::uint8_t> icc) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    jpeg_write_icc_profile(&info, icc.data(), static_cast<unsigned>(icc.size()));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (int x = 0; x < width; ++x) row[x * 4 + 1] = row[x * 4 + 2] = 255; // pure red ink
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

TEST(ImageIOTest, CMYKJPEGsAreConvertedThroughTheirProfile) {
    const auto icc = whiteCMYKProfile();
    ASSERT_EQ(colorModelOfICC(icc), ColorModel::cmyk);
    const Image image = decodeImage(cmykJPEG(48, 40, icc));
    ASSERT_EQ(image.width(), 48);
    EXPECT_EQ(image.colorSpace().kind, ColorSpace::Kind::sRGB);
    const auto expected = cmykToSRGB(std::vector<std::uint8_t>{0, 255, 255, 0}, true, icc);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{47, 39}, std::pair{20, 31}}) {
        const RGBA8 p = pixelAt(image, x, y);
        EXPECT_NEAR(p.r, expected[0], 2);
        EXPECT_NEAR(p.g, expected[1], 2);
        EXPECT_NEAR(p.b, expected[2], 2);
        EXPECT_GT(p.g, 240); // white, where the complement formula gives red
    }
}

// --- hostile input -------------------------------------------------------------------------

void putBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Sets the IHDR size and mends its CRC, so only the size is wrong.
std::vector<std::uint8_t> pngDeclaring(std::vector<std::uint8_t> png, std::uint32_t width,
                                       std::uint32_t height) {
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    putBigEndian32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, double fraction) {
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
    return bytes;
}

std::vector<std::uint8_t> garbageAfter(std::vector<std::uint8_t> bytes, std::size_t keep,
                                       unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t i = keep; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(ImageIOTest, HostileInputFailsCleanly) {
    const Image source = gradient(64, 48, true);
    const auto png = encoded(source, "public.png");
    const auto jpeg = encoded(source, "public.jpeg");
    const auto tiff = encoded(source, "public.tiff");
    const auto heic = canEncode("public.heic") ? encoded(source, "public.heic") : png;
    const auto gif = testing::tinyGIF(1);
    const auto webpBytes = webp(source);
    auto wrongCRC = png;
    wrongCRC[20] ^= 0xFF; // IHDR height changed, CRC left alone
    auto gifGiant = gif;
    gifGiant[6] = gifGiant[7] = gifGiant[8] = gifGiant[9] = 0xFF;
    auto gifZero = gif;
    gifZero[6] = gifZero[7] = 0;
    auto tiffGiant = tiff;
    // An AVIF whose AV1 stream libdav1d gives up on, keeping some of its buffers.
    std::ifstream avifFile(std::string(KIVVO_FIXTURES_DIR) + "/images/malformed-av1.avif",
                           std::ios::binary);
    const ByteVector malformedAVIF{std::istreambuf_iterator<char>(avifFile), {}};
    ASSERT_FALSE(malformedAVIF.empty());
    std::vector<std::uint8_t> garbage(4096);
    std::mt19937 random(7);
    std::generate(garbage.begin(), garbage.end(),
                  [&] { return static_cast<std::uint8_t>(random()); });

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"png cut in half", cut(png, 0.5)},
        {"png header only",
         cut(png, 0.0) = std::vector<std::uint8_t>(png.begin(), png.begin() + 33)},
        {"png wrong CRC", wrongCRC},
        {"png giant size", pngDeclaring(png, 1'000'000, 1'000'000)},
        {"png large size in few bytes", pngDeclaring(png, 16000, 16000)},
        {"png zero size", pngDeclaring(png, 0, 0)},
        {"png garbage body", garbageAfter(png, 33, 1)},
        {"jpeg cut in half", cut(jpeg, 0.5)},
        {"jpeg header only", cut(jpeg, 0.1)},
        {"jpeg zero size", jpegDeclaring(jpeg, 0, 0)},
        {"jpeg garbage body", garbageAfter(jpeg, 2, 2)},
        {"tiff cut", cut(tiff, 0.3)},
        {"tiff garbage body", garbageAfter(tiff, 4, 3)},
        {"heif cut", cut(heic, 0.5)},
        {"heif garbage body", garbageAfter(heic, 12, 4)},
        {"avif with a malformed AV1 stream", malformedAVIF},
        {"gif giant size", gifGiant},
        {"gif zero size", gifZero},
        {"gif cut", cut(gif, 0.6)},
        {"webp cut", cut(webpBytes, 0.5)},
        {"webp garbage body", garbageAfter(webpBytes, 16, 5)},
        {"random garbage", garbage},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Properties may still read from a damaged file; decoding must either fail with our
        // error or give an image of the declared size. Never a crash or another exception.
        try {
            const Image image = decodeImage(c.bytes);
            EXPECT_FALSE(image.isNull());
        } catch (const ImageIOError&) {
        }
        try {
            readImageProperties(c.bytes);
        } catch (const ImageIOError&) {
        }
        (void)readMetadataBlocks(c.bytes);
    }
    // Sizes beyond the limit are refused before anything is allocated.
    for (const auto& bytes :
         {pngDeclaring(png, 1'000'000, 1'000'000), jpegDeclaring(jpeg, 65535, 65535), gifGiant}) {
        try {
            decodeImage(bytes);
            ADD_FAILURE() << "decoded a giant image of type "
                          << imageTypeIdentifier(bytes).value_or("?");
        } catch (const ImageIOError& error) {
            EXPECT_TRUE(error.kind() == ImageIOError::Kind::tooLarge ||
                        error.kind() == ImageIOError::Kind::corrupt);
        }
    }
}

void expectCorrupt(const ByteVector& bytes, const std::string& message) {
    try {
        const Image image = decodeImage(bytes);
        ADD_FAILURE() << "decoded a " << image.width() << "x" << image.height() << " image";
    } catch (const ImageIOError& error) {
        EXPECT_EQ(error.kind(), ImageIOError::Kind::corrupt);
        if (!message.empty()) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

// Each of these is a few hundred bytes declaring a 16384x16384 image: a gigabyte of pixels if
// the reader believed it before looking at the data.
TEST(ImageIOTest, SizesTheDataCannotFillAreRefusedBeforeAllocating) {
    const auto jpeg = encoded(gradient(8, 8, false), "public.jpeg");
    const auto png = encoded(gradient(8, 8, false), "public.png");
    struct Case {
        const char* name;
        ByteVector bytes;
        std::string message;
    };
    const Case cases[] = {
        {"gif screen", testing::gif(16384, 16384, 1, 1),
         "the GIF holds too little data for its declared size"},
        {"gif frame", testing::gif(1, 1, 16384, 16384),
         "the GIF holds too little data for its declared size"},
        {"webp lossy", testing::webpLossyDeclaring(16383, 16383),
         "the WebP holds too little data for its declared size"},
        {"webp lossless cut short", testing::webpLosslessDeclaring(16384, 16384),
         "the WebP data is corrupt"},
        {"tiff uncompressed", testing::tiffDeclaring(16384, 16384, 1, ByteVector(142, 0)),
         "the TIFF holds too little data for its declared size"},
        {"tiff lzw", testing::tiffDeclaring(16384, 16384, 5, ByteVector(142, 0x80)),
         "the TIFF holds too little data for its declared size"},
        {"jpeg", jpegDeclaring(jpeg, 16384, 16384),
         "the JPEG holds too little data for its declared size"},
        {"png", pngDeclaring(png, 16384, 16384),
         "the PNG holds too little data for its declared size"},
        {"png text chunk longer than the data", testing::pngWithOverlongText(png),
         "a PNG chunk runs past the end of the data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 1024U);
        expectCorrupt(c.bytes, c.message);
    }
}

// libjpeg and libtiff carry on past lost data and giflib hands out any index; the result
// would be a grey or garbled picture reported as a success.
TEST(ImageIOTest, DamagedPixelDataIsCorruptNotAPicture) {
    const auto jpeg = encoded(gradient(64, 48, false), "public.jpeg");
    struct Case {
        const char* name;
        ByteVector bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"gif", testing::gif(1, 1, 1, 1), true},
        {"gif index beyond the palette", testing::gifIndexBeyondPalette(), false},
        {"png", testing::palettePNG(1), true},
        {"png index beyond the palette", testing::palettePNG(5), false},
        {"jpeg whole scan", testing::jpegWithShortScan(jpeg, 1), true},
        {"jpeg without its end marker", ByteVector(jpeg.begin(), jpeg.end() - 2), true},
        {"jpeg short scan", testing::jpegWithShortScan(jpeg, 0.5), false},
        {"jpeg without scan data", testing::jpegWithShortScan(jpeg, 0), false},
        {"tiff", testing::tiffDeclaring(2, 2, 1, {0, 80, 160, 240}), true},
        {"tiff junk lzw strip", testing::tiffJunkLZW(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.decodes)
            EXPECT_FALSE(decodeImage(c.bytes).isNull());
        else
            expectCorrupt(c.bytes, "");
    }
    const Image palette = decodeImage(testing::palettePNG(1));
    EXPECT_EQ(pixelAt(palette, 0, 0), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(palette, 1, 1), (RGBA8{0, 0, 255, 128}));
}

// What the decode of `bytes` in a child process limited to `megabytes` more address space
// gave: 0 an image, 1 ImageIOError(tooLarge), 2 another ImageIOError, 3 any other exception.
int decodeInLimitedMemory(const ByteVector& bytes, std::size_t megabytes) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::size_t used = 0;
        std::ifstream("/proc/self/statm") >> used; // in pages
        limit.rlim_cur = used * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + (megabytes << 20);
        setrlimit(RLIMIT_AS, &limit);
        int result = 3;
        try {
            decodeImage(bytes);
            result = 0;
        } catch (const ImageIOError& error) {
            result = error.kind() == ImageIOError::Kind::tooLarge ? 1 : 2;
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ImageIOTest, RunningOutOfMemoryIsAnImageError) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#endif
    // A 16384x16384 GIF with enough bytes (in a comment) to be believed: its canvas is a
    // gigabyte, beyond a child limited to 256 MB more than it has.
    ByteVector bytes = testing::gif(16384, 16384, 1, 1);
    ByteVector comment = {0x21, 0xFE};
    for (int i = 0; i < 600; ++i) {
        comment.push_back(255);
        comment.insert(comment.end(), 255, 'x');
    }
    comment.push_back(0);
    bytes.insert(bytes.begin() + 19, comment.begin(), comment.end());
    EXPECT_EQ(decodeInLimitedMemory(bytes, 256), 1);
}

TEST(ImageIOTest, AnXMPBombInAPNGReadsAsNoXMP) {
    const auto png = encoded(gradient(4, 4, false), "public.png");
    const auto modest = testing::pngWithCompressedXMP(png, 64 * 1024);
    ASSERT_TRUE(readMetadataBlocks(modest).xmp);
    EXPECT_EQ(readMetadataBlocks(modest).xmp->size(), 64U * 1024);
    const auto bomb = testing::pngWithCompressedXMP(png, 15 * 1024 * 1024);
    EXPECT_LT(bomb.size(), 64U * 1024);
    EXPECT_FALSE(readMetadataBlocks(bomb).xmp);
}

TEST(ImageIOTest, PNGChunkWalkStopsAtDamage) {
    const auto png = encoded(gradient(2, 2, false), "public.png");
    std::vector<std::string> types;
    walkPNGChunks(png, [&](std::string_view type, std::span<const std::uint8_t>) {
        types.emplace_back(type);
        return true;
    });
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    types.clear();
    walkPNGChunks(cut(png, 0.9), [&](std::string_view type, std::span<const std::uint8_t>) {
        types.emplace_back(type);
        return true;
    });
    EXPECT_TRUE(std::find(types.begin(), types.end(), "IEND") == types.end());
}

} // namespace
} // namespace vorn::platform
