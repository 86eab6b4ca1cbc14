#include "VornCore/Image/ParallelPNGEncoder.hpp"

#include "VornCore/Image/PNGTestSupport.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace vorn {
namespace {

using platform::ColorSpace;
using platform::Image;
using platform::PixelFormat;
using testing::decodeWithLibpng;
using testing::inflateImageData;
using testing::readChunks;

constexpr std::size_t twoMiB = 2'097'152;

std::optional<std::vector<std::uint8_t>> encodeDefault(const Image& image) {
    return ParallelPNGEncoder::encode(image, 72, 4, 2, twoMiB);
}

std::uint32_t readUInt32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
           std::uint32_t{data[at + 2]} << 8 | data[at + 3];
}

// The decoded file must hold exactly the source pixels, un-premultiplied, and its filtered
// rows must follow the format's rules.
void expectFaithful(const Image& image, const std::vector<std::uint8_t>& file) {
    const bool opaque = image.format() == PixelFormat::rgb24;
    const auto decoded = decodeWithLibpng(file);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, image.width());
    ASSERT_EQ(decoded->height, image.height());
    EXPECT_EQ(decoded->colorType, opaque ? 2 : 6);
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto expected = platform::pixelAt(image, x, y);
            const std::uint8_t* got =
                &decoded->rgba[(static_cast<std::size_t>(y) * image.width() + x) * 4];
            if (platform::RGBA8{got[0], got[1], got[2], got[3]} != expected && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(mismatches, 0);

    const auto filtered = inflateImageData(readChunks(file));
    const std::size_t stride = static_cast<std::size_t>(image.width()) * (opaque ? 3 : 4) + 1;
    ASSERT_EQ(filtered.size(), stride * image.height());
    EXPECT_LE(filtered[0], 1) << "the first row only uses None or Sub";
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t type = filtered[y * stride];
        EXPECT_TRUE(type == 0 || type == 1 || type == 2 || type == 4)
            << "row " << y << " type " << int{type};
    }
    if (const auto accepted = testing::pngcheckAccepts(file))
        EXPECT_TRUE(*accepted) << "pngcheck rejects the file";
    else
        std::cout << "pngcheck is not installed; its check is skipped\n";
}

TEST(ParallelPNGEncoderTest, DecodesToTheSourcePixels) {
    struct Case {
        const char* name;
        int width, height;
        PixelFormat format;
        int threads;
        std::size_t bandBytes;
    };
    const Case cases[] = {
        {"opaque", 37, 23, PixelFormat::rgb24, 4, twoMiB},
        {"transparent", 37, 23, PixelFormat::argb32Premultiplied, 4, twoMiB},
        {"odd size, one thread", 101, 77, PixelFormat::argb32Premultiplied, 1, twoMiB},
        {"odd size, many small bands", 101, 77, PixelFormat::argb32Premultiplied, 16, 500},
        {"opaque, many small bands", 99, 65, PixelFormat::rgb24, 16, 333},
        {"one column", 1, 300, PixelFormat::argb32Premultiplied, 16, 16},
        {"one row", 300, 1, PixelFormat::rgb24, 16, 64},
        {"one pixel", 1, 1, PixelFormat::argb32Premultiplied, 1, twoMiB},
        {"more workers than threads allow", 64, 400, PixelFormat::argb32Premultiplied, 1000, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = testing::sampleImage(c.width, c.height, c.format);
        const auto file = ParallelPNGEncoder::encode(image, 72, c.threads, 2, c.bandBytes);
        ASSERT_TRUE(file);
        expectFaithful(image, *file);
    }
}

// The filtered rows as the format's rule gives them, written plainly: one candidate at a time,
// costs as signed magnitudes, ties to the earlier candidate, row 0 choosing None or Sub.
std::vector<std::uint8_t> referenceFiltered(const Image& image) {
    const bool opaque = image.format() == PixelFormat::rgb24;
    const std::size_t bpp = opaque ? 3 : 4;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * bpp;
    std::vector<std::uint8_t> out, previous(rowBytes, 0), current(rowBytes);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto p = platform::pixelAt(image, x, y);
            const std::uint8_t bytes[] = {p.r, p.g, p.b, p.a};
            std::memcpy(&current[static_cast<std::size_t>(x) * bpp], bytes, bpp);
        }
        const auto candidate = [&](int type) {
            std::vector<std::uint8_t> row(rowBytes);
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const int a = i >= bpp ? current[i - bpp] : 0, b = previous[i];
                const int c = i >= bpp ? previous[i - bpp] : 0;
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                const int predicted[] = {0, a, b, 0, paeth};
                row[i] = static_cast<std::uint8_t>(current[i] - predicted[type]);
            }
            return row;
        };
        const auto cost = [](const std::vector<std::uint8_t>& row) {
            unsigned long long sum = 0;
            for (const std::uint8_t v : row) sum += v < 128 ? v : 256 - v;
            return sum;
        };
        int best = 0;
        auto chosen = candidate(0);
        for (const int type : y == 0 ? std::vector<int>{1} : std::vector<int>{1, 2, 4})
            if (auto row = candidate(type); cost(row) < cost(chosen)) best = type, chosen = row;
        out.push_back(static_cast<std::uint8_t>(best));
        out.insert(out.end(), chosen.begin(), chosen.end());
        previous = current;
    }
    return out;
}

TEST(ParallelPNGEncoderTest, FiltersEveryRowExactlyAsTheRuleSays) {
    struct Case {
        int width, height;
        PixelFormat format;
        unsigned seed;
    };
    // Widths around the vector sizes leave every kind of row tail.
    const Case cases[] = {
        {1, 9, PixelFormat::rgb24, 1},
        {2, 9, PixelFormat::argb32Premultiplied, 2},
        {5, 17, PixelFormat::rgb24, 3},
        {11, 13, PixelFormat::rgb24, 4},
        {16, 8, PixelFormat::argb32Premultiplied, 5},
        {33, 21, PixelFormat::rgb24, 6},
        {37, 23, PixelFormat::argb32Premultiplied, 7},
        {64, 12, PixelFormat::rgb24, 8},
        {101, 31, PixelFormat::argb32Premultiplied, 9},
        {257, 19, PixelFormat::rgb24, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " seed " << c.seed);
        const Image image = testing::sampleImage(c.width, c.height, c.format, c.seed);
        const auto file = ParallelPNGEncoder::encode(image, 72, 4, 2, 700);
        ASSERT_TRUE(file);
        EXPECT_EQ(inflateImageData(readChunks(*file)), referenceFiltered(image));
    }
}

TEST(ParallelPNGEncoderTest, OutputDoesNotDependOnTheThreadCount) {
    const Image image = testing::sampleImage(203, 151, PixelFormat::argb32Premultiplied, 7);
    const auto one = ParallelPNGEncoder::encode(image, 144, 1, 2, 4096);
    const auto many = ParallelPNGEncoder::encode(image, 144, 16, 2, 4096);
    ASSERT_TRUE(one && many);
    EXPECT_EQ(*one, *many);
}

TEST(ParallelPNGEncoderTest, UnpremultipliesWithRounding) {
    ColorSpace space;
    space.iccData = std::make_shared<const std::vector<std::uint8_t>>(testing::sampleICCProfile());
    Image image(3, 1, PixelFormat::argb32Premultiplied, space);
    // Raw premultiplied words 0xAARRGGBB: clear, half-covered, opaque.
    const std::uint32_t words[] = {0x00000000, 0x80402010, 0xFF102030};
    std::memcpy(image.mutablePixels(), words, sizeof words);
    const auto file = encodeDefault(image);
    ASSERT_TRUE(file);
    const auto decoded = decodeWithLibpng(*file);
    ASSERT_TRUE(decoded);
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 128, 64, 32, 128, 16, 32, 48, 255};
    EXPECT_EQ(decoded->rgba, expected);
}

TEST(ParallelPNGEncoderTest, WritesHeaderProfileAndResolutionChunks) {
    const Image image = testing::sampleImage(5, 3, PixelFormat::argb32Premultiplied);
    const struct {
        double dpi;
        std::uint32_t pixelsPerMetre;
    } cases[] = {{72, 2835}, {144, 5669}, {216, 8504}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const auto file = ParallelPNGEncoder::encode(image, c.dpi, 2, 2, twoMiB);
        ASSERT_TRUE(file);
        const auto chunks = readChunks(*file);
        ASSERT_EQ(chunks.size(), 5u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[0].data,
                  (std::vector<std::uint8_t>{0, 0, 0, 5, 0, 0, 0, 3, 8, 6, 0, 0, 0}));

        EXPECT_EQ(chunks[1].type, "iCCP");
        const std::string keyword = "ICC Profile";
        ASSERT_GT(chunks[1].data.size(), keyword.size() + 2);
        EXPECT_EQ(std::string(chunks[1].data.begin(), chunks[1].data.begin() + 12), keyword + '\0');
        EXPECT_EQ(chunks[1].data[12], 0);
        std::vector<std::uint8_t> profile(1024);
        uLongf size = profile.size();
        ASSERT_EQ(uncompress(profile.data(), &size, chunks[1].data.data() + 13,
                             chunks[1].data.size() - 13),
                  Z_OK);
        profile.resize(size);
        EXPECT_EQ(profile, testing::sampleICCProfile());

        EXPECT_EQ(chunks[2].type, "pHYs");
        ASSERT_EQ(chunks[2].data.size(), 9u);
        EXPECT_EQ(readUInt32(chunks[2].data, 0), c.pixelsPerMetre);
        EXPECT_EQ(readUInt32(chunks[2].data, 4), c.pixelsPerMetre);
        EXPECT_EQ(chunks[2].data[8], 1);

        EXPECT_EQ(chunks[3].type, "IDAT");
        EXPECT_EQ(chunks[3].data[0], 0x78);
        EXPECT_EQ(chunks[3].data[1], 0x9C);
        EXPECT_EQ(chunks[4].type, "IEND");
        EXPECT_TRUE(chunks[4].data.empty());
    }
}

TEST(ParallelPNGEncoderTest, SplitsALargeStreamIntoMegabyteIDATChunks) {
    // Noise does not compress, so 640 × 640 RGBA gives a stream of about 1.6 MB.
    Image image(640, 640, PixelFormat::argb32Premultiplied,
                testing::sampleImage(1, 1, PixelFormat::rgb24).colorSpace());
    std::uint32_t state = 12345;
    std::uint8_t* pixels = image.mutablePixels();
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        state = state * 1664525 + 1013904223;
        pixels[i] = static_cast<std::uint8_t>(state >> 24);
    }
    for (std::size_t i = 3; i < image.byteCount(); i += 4) pixels[i] = 255; // keep it premultiplied
    const auto file = ParallelPNGEncoder::encode(image, 72, 16, 2, 300'000);
    ASSERT_TRUE(file);
    std::vector<std::size_t> sizes;
    for (const auto& chunk : readChunks(*file))
        if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], 1'048'576u);
    EXPECT_LT(sizes[1], 1'048'576u);
    expectFaithful(image, *file);
}

TEST(ParallelPNGEncoderTest, ReportsTheLayoutOfCairoPixels) {
    const Image argb(1, 1, PixelFormat::argb32Premultiplied);
    const Image rgb(1, 1, PixelFormat::rgb24);
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(ParallelPNGEncoder::layout(argb),
                  (ParallelPNGEncoder::Layout{2, 1, 0, 3, false, true, 4}));
        EXPECT_EQ(ParallelPNGEncoder::layout(rgb),
                  (ParallelPNGEncoder::Layout{2, 1, 0, 0, true, false, 4}));
    }
    EXPECT_FALSE(ParallelPNGEncoder::layout(Image(1, 1, PixelFormat::a8)));
    EXPECT_FALSE(ParallelPNGEncoder::layout(Image(1, 1, PixelFormat::rgba64Premultiplied)));
}

TEST(ParallelPNGEncoderTest, GivesNothingForWhatItDoesNotHandle) {
    const auto tagged = [](PixelFormat format, ColorSpace::Kind kind) {
        Image image = testing::sampleImage(4, 4, format);
        ColorSpace space = image.colorSpace();
        space.kind = kind;
        image.setColorSpace(space);
        return image;
    };
    const Image rgba = testing::sampleImage(4, 4, PixelFormat::argb32Premultiplied);
    Image untagged = rgba;
    untagged.setColorSpace(ColorSpace::sRGB());
    Image emptyProfile = rgba;
    emptyProfile.setColorSpace(
        {ColorSpace::Kind::sRGB, std::make_shared<const std::vector<std::uint8_t>>()});
    struct Case {
        const char* name;
        Image image;
        double dpi = 72;
        int level = 2;
        std::size_t bandBytes = twoMiB;
    };
    const Case cases[] = {
        {"grey mask", tagged(PixelFormat::a8, ColorSpace::Kind::grey)},
        {"16-bit components", tagged(PixelFormat::rgba64Premultiplied, ColorSpace::Kind::sRGB)},
        {"grey colour space", tagged(PixelFormat::argb32Premultiplied, ColorSpace::Kind::grey)},
        {"non-RGB colour space", tagged(PixelFormat::rgb24, ColorSpace::Kind::other)},
        {"no ICC profile", untagged},
        {"empty ICC profile", emptyProfile},
        {"null image", Image()},
        {"no rows", Image(4, 0, PixelFormat::argb32Premultiplied, rgba.colorSpace())},
        {"zero band size", rgba, 72, 2, 0},
        {"resolution not a number", rgba, std::nan(""), 2, twoMiB},
        {"infinite resolution", rgba, std::numeric_limits<double>::infinity(), 2, twoMiB},
        {"negative resolution", rgba, -72, 2, twoMiB},
        {"resolution past 32 bits", rgba, 1e9, 2, twoMiB},
        {"compression failing", rgba, 72, 42, twoMiB},
        {"compression failing in several jobs", rgba, 72, -5, 10},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParallelPNGEncoder::encode(c.image, c.dpi, 4, c.level, c.bandBytes)) << c.name;
    }
}

TEST(ParallelPNGEncoderTest, ChunkHelpersWriteBigEndianWithCRC) {
    std::vector<std::uint8_t> buffer;
    ParallelPNGEncoder::appendUInt32(buffer, 0x01020304);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    buffer.clear();
    ParallelPNGEncoder::appendChunk(buffer, "IEND", {});
    // The CRC of a bare IEND chunk is a well-known constant.
    EXPECT_EQ(buffer,
              (std::vector<std::uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

} // namespace
} // namespace vorn
