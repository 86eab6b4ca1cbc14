#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornVision/Pixels/RGBAImage.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

// How a before and an after picture are compared. Every caller states all eight values.
struct ImageDiffOptions {
    enum class CompareOn {
        color, // the largest difference of the four bytes
        luma,  // the difference of integer luma; alpha takes no part
    };

    int tolerance; // 0...255: the largest difference still counted as unchanged
    CompareOn compareOn;
    int cellSize;          // 1...64: side of the cells changed pixels are counted in
    int minChangedPerCell; // 1...cellSize²: changed pixels a cell needs to join a region
    double mergeGap;       // 0...1000 pixels: regions this close are merged
    double minRegion;      // 0...1000 pixels: a region survives when its width or height reaches it
    int maxRegions;        // 1...100
    int neighborhood;      // 0...2: radius of the search that forgives small shifts

    // Throws VornError (invalid_argument) naming the first field out of range.
    void validate() const;

    bool operator==(const ImageDiffOptions&) const = default;
};

// Rectangles of the overlap grid whose pixels take no part.
struct ImageDiffMask {
    std::vector<PixelRect> rects;

    // width × height bytes, 1 where masked; rectangles that are not finite are skipped.
    std::vector<std::uint8_t> bitmap(std::int64_t width, std::int64_t height) const;

    bool operator==(const ImageDiffMask&) const = default;
};

struct ImageDiffRegion {
    enum class Kind { changed, added, removed };

    Kind kind = Kind::changed;
    // Whole pixels: in grid coordinates for changed, in the after picture for added, in the
    // before picture for removed.
    PixelRect rect;
    std::int64_t changedPixelCount = 0; // 0 for size strips
    double meanDelta = 0;               // rounded to one decimal; 0 for size strips

    bool operator==(const ImageDiffRegion&) const = default;
};

std::string_view rawValue(ImageDiffOptions::CompareOn compareOn);
std::string_view rawValue(ImageDiffRegion::Kind kind);

template <>
struct JSONDecoding<ImageDiffOptions::CompareOn> {
    static ImageDiffOptions::CompareOn fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<ImageDiffOptions::CompareOn> {
    static nlohmann::ordered_json toJSON(ImageDiffOptions::CompareOn compareOn);
};
template <>
struct JSONDecoding<ImageDiffRegion::Kind> {
    static ImageDiffRegion::Kind fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<ImageDiffRegion::Kind> {
    static nlohmann::ordered_json toJSON(ImageDiffRegion::Kind kind);
};

// The change map of the overlap grid: 0 for an unchanged or ignored pixel, else the pixel's
// difference after the neighbourhood search (1...255).
struct ChangeBitmap {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> bits;
};

// The whole pixels a rectangle covers inside a grid, half-open; exists only with a pixel in it.
struct PixelSpan {
    std::int64_t firstColumn = 0;
    std::int64_t firstRow = 0;
    std::int64_t endColumn = 0;
    std::int64_t endRow = 0;

    static std::optional<PixelSpan> make(const PixelRect& rect, std::int64_t width,
                                         std::int64_t height);
    std::int64_t area() const { return (endColumn - firstColumn) * (endRow - firstRow); }
};

struct ImageDiffResult {
    PixelSize gridSize; // the smaller width by the smaller height
    PixelSize beforeSize;
    PixelSize afterSize;
    std::int64_t comparedPixelCount = 0;
    std::int64_t ignoredPixelCount = 0;
    std::int64_t changedPixelCount = 0;
    std::vector<ImageDiffRegion> regions; // at most maxRegions, top to bottom, then left to right
    std::int64_t regionsTruncated = 0;

    double score() const;
    bool changed() const { return !regions.empty() || regionsTruncated > 0; }
    bool sizeChanged() const { return beforeSize != afterSize; }

    // The changed share of the rectangle's pixels in the grid (ignored pixels count as
    // unchanged); nothing when it covers no grid pixel.
    std::optional<double> changedFraction(const PixelRect& rect) const;
    bool covers(const PixelRect& rect) const;

    ChangeBitmap bitmap; // kept for changedFraction
};

// Pixel comparison of a before and an after picture of the same content. Pure functions; any
// thread may call them at once.
namespace ImageDiff {

// Throws VornError: invalid_argument for options out of range (checked first) and for a
// picture without pixels.
ImageDiffResult compare(const RGBAImage& before, const RGBAImage& after, const ImageDiffMask& mask,
                        const ImageDiffOptions& options);
ImageDiffResult compare(const platform::Image& before, const platform::Image& after,
                        const ImageDiffMask& mask, const ImageDiffOptions& options);

// The image scaled to exactly width × height with high-quality interpolation; nothing for a
// side below 1 or an image without pixels.
std::optional<platform::Image> resample(const platform::Image& image, int width, int height);

} // namespace ImageDiff

} // namespace vorn

template <>
struct std::hash<vorn::ImageDiffOptions> {
    std::size_t operator()(const vorn::ImageDiffOptions& options) const noexcept;
};
template <>
struct std::hash<vorn::ImageDiffMask> {
    std::size_t operator()(const vorn::ImageDiffMask& mask) const noexcept;
};
template <>
struct std::hash<vorn::ImageDiffRegion> {
    std::size_t operator()(const vorn::ImageDiffRegion& region) const noexcept;
};
