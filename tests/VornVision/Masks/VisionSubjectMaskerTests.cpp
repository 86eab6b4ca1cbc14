#include "VornVision/Masks/VisionSubjectMasker.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace vorn {
namespace {

SubjectMaskResult masksOf(const platform::Image& image) {
    // The engine runs on the shared pool, which completes the call by posting to the caller's
    // executor: that executor must outlive the post, so it is the shared pool too.
    const VisionSubjectMasker masker(VisionSubjectMasker::defaultTimeout);
    return platform::blockingWait(platform::WorkPool::shared().executor(), masker.masks(image));
}

TEST(VisionSubjectMaskerTest, InstancesScaleTheirCellsToTheImage) {
    // 3 × 2 cells at (4, 5) of a 64 × 48 map of a 640 × 480 image.
    std::vector<std::uint8_t> labels(64 * 48, 0);
    for (int y = 5; y < 7; ++y)
        for (int x = 4; x < 7; ++x) labels[static_cast<std::size_t>(y * 64 + x)] = 1;
    // Instance 2 only in the last column; instance 3 one cell short of every border.
    labels[10 * 64 + 63] = 2;
    labels[1 * 64 + 1] = 3;
    labels[46 * 64 + 62] = 3;
    const auto found = VisionSubjectMasker::instances({3, 1, 2, 9}, labels, 64, 48, 640, 480);
    ASSERT_EQ(found.size(), 3U); // 9 owns no cell
    EXPECT_EQ(found[0].index, 3);
    EXPECT_FALSE(found[0].touchesEdge);
    EXPECT_EQ(found[1], (SubjectInstance{1, 6.0 / 3072.0, {40, 50, 30, 20}, false}));
    EXPECT_TRUE(found[2].touchesEdge);
    EXPECT_TRUE(VisionSubjectMasker::instances({1}, labels, 0, 48, 640, 480).empty());
}

TEST(VisionSubjectMaskerTest, ReadsMaskPlanesOfBothFormats) {
    const float floats[] = {0.0F, 0.5F, 1.0F, 1.5F, -0.5F, NAN};
    std::vector<std::uint8_t> floatBytes(sizeof floats);
    std::memcpy(floatBytes.data(), floats, sizeof floats);
    const MaskPlane floatPlane{floatBytes.data(), 6, 1, sizeof floats,
                               MaskPlane::Format::oneComponentFloat32};
    EXPECT_EQ(VisionSubjectMasker::bytes(floatPlane, 6, 1),
              (std::vector<std::uint8_t>{0, 128, 255, 255, 0, 0}));

    // Rows padded to 4 bytes: only the first two of each row count.
    const std::vector<std::uint8_t> padded{1, 2, 99, 99, 3, 4, 99, 99};
    const MaskPlane bytePlane{padded.data(), 2, 2, 4, MaskPlane::Format::oneComponent8};
    EXPECT_EQ(VisionSubjectMasker::bytes(bytePlane, 2, 2), (std::vector<std::uint8_t>{1, 2, 3, 4}));

    // Another size by one pixel, no data, or another format: unreadable.
    EXPECT_FALSE(VisionSubjectMasker::bytes(bytePlane, 2, 3).has_value());
    EXPECT_FALSE(VisionSubjectMasker::bytes(bytePlane, 3, 2).has_value());
    EXPECT_FALSE(
        VisionSubjectMasker::bytes({nullptr, 2, 2, 4, MaskPlane::Format::oneComponent8}, 2, 2)
            .has_value());
    EXPECT_FALSE(
        VisionSubjectMasker::bytes({padded.data(), 2, 2, 4, MaskPlane::Format::other}, 2, 2)
            .has_value());
}

TEST(VisionSubjectMaskerTest, LabelMapsTakeTheFirstByteOfEveryPixel) {
    platform::Image grey(3, 2, platform::PixelFormat::a8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) grey.mutableRow(y)[x] = static_cast<std::uint8_t>(y * 3 + x);
    const auto map = VisionSubjectMasker::labelMap(grey);
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.labels, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}));

    platform::Image wide(2, 1, platform::PixelFormat::argb32Premultiplied);
    wide.mutableRow(0)[0] = 7;
    wide.mutableRow(0)[4] = 8;
    EXPECT_EQ(VisionSubjectMasker::labelMap(wide).labels, (std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(VisionSubjectMasker::labelMap(platform::Image()).width, 0);
}

// A filled disc on a busy background of stripes and noise.
platform::Image discOnTexture(int width, int height, int centreX, int centreY, int radius) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter(-12, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = std::hypot(x - centreX, y - centreY) <= radius;
            const auto stripe = static_cast<std::uint8_t>(((x + y) / 6) % 2 == 0 ? 70 : 120);
            platform::RGBA8 colour =
                inside ? platform::RGBA8{220, 40, 40, 255}
                       : platform::RGBA8{40, stripe,
                                         static_cast<std::uint8_t>(160 + jitter(random)), 255};
            colour.g = static_cast<std::uint8_t>(std::clamp(colour.g + jitter(random), 0, 255));
            platform::setPixel(image, x, y, colour);
        }
    return image;
}

// Intersection over union of the mask (at half coverage) and the disc.
double discIoU(const SubjectMaskResult& result, int centreX, int centreY, int radius) {
    int both = 0, either = 0;
    for (std::int64_t y = 0; y < result.height(); ++y)
        for (std::int64_t x = 0; x < result.width(); ++x) {
            const bool inMask =
                result.mask()[static_cast<std::size_t>(y * result.width() + x)] >= 128;
            const bool inDisc = std::hypot(static_cast<double>(x - centreX),
                                           static_cast<double>(y - centreY)) <= radius;
            both += inMask && inDisc;
            either += inMask || inDisc;
        }
    return either == 0 ? 0 : static_cast<double>(both) / either;
}

TEST(VisionSubjectMaskerTest, FindsADiscOnATexturedBackground) {
    struct Case {
        int width, height, centreX, centreY, radius;
    };
    // Centred in a small image; off centre in one larger than the working size.
    const Case cases[] = {{240, 180, 120, 90, 45}, {1200, 800, 500, 420, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto result =
            masksOf(discOnTexture(c.width, c.height, c.centreX, c.centreY, c.radius));
        EXPECT_EQ(result.width(), c.width);
        EXPECT_EQ(result.height(), c.height);
        ASSERT_EQ(result.instances().size(), 1U);
        const auto& disc = result.instances()[0];
        EXPECT_EQ(disc.index, 1);
        EXPECT_FALSE(disc.touchesEdge);
        EXPECT_NEAR(disc.bounds.x, c.centreX - c.radius, c.radius * 0.1);
        EXPECT_NEAR(disc.bounds.width, 2 * c.radius, c.radius * 0.2);
        EXPECT_LE(std::max(result.labelWidth(), result.labelHeight()), 320);
        const double iou = discIoU(result, c.centreX, c.centreY, c.radius);
        RecordProperty("IoU" + std::to_string(c.width), std::to_string(iou));
        EXPECT_GE(iou, 0.85);
        EXPECT_EQ(result.defaultIndices(), (std::vector<std::int64_t>{1}));
    }
}

TEST(VisionSubjectMaskerTest, FlatOrTinyImagesHaveNoSubject) {
    platform::Image flat(300, 200, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) platform::setPixel(flat, x, y, {90, 140, 200, 255});
    for (const auto& image :
         {flat, platform::Image(1, 1, platform::PixelFormat::argb32Premultiplied),
          platform::Image(7, 300, platform::PixelFormat::a8)}) {
        SCOPED_TRACE(image.width());
        const auto result = masksOf(image);
        EXPECT_TRUE(result.instances().empty());
        EXPECT_EQ(result.mask(), std::vector<std::uint8_t>(
                                     static_cast<std::size_t>(image.width() * image.height()), 0));
        EXPECT_EQ(result.labelWidth(), 0);
    }
}

TEST(VisionSubjectMaskerTest, AnImageWithoutPixelsIsRefused) {
    test::expectVornError([&] { masksOf(platform::Image()); }, VornError::Code::invalidArgument,
                          "the image is empty");
}

TEST(VisionSubjectMaskerTest, NoiseInEveryPixelLayoutGivesAConsistentResult) {
    std::mt19937 random(3);
    for (const auto format :
         {platform::PixelFormat::argb32Premultiplied, platform::PixelFormat::rgb24,
          platform::PixelFormat::a8, platform::PixelFormat::rgba64Premultiplied}) {
        platform::Image noise(97, 61, format);
        auto* bytes = noise.mutablePixels();
        for (std::size_t i = 0; i < noise.byteCount(); ++i)
            bytes[i] = static_cast<std::uint8_t>(random());
        const auto result = masksOf(noise);
        EXPECT_EQ(result.mask().size(), 97U * 61U);
        // Every instance's mask lies within the whole mask.
        const auto chosen = result.mask(result.defaultIndices());
        for (std::size_t i = 0; i < chosen.size(); ++i) ASSERT_LE(chosen[i], result.mask()[i]);
    }
}

} // namespace
} // namespace vorn
