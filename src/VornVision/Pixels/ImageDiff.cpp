#include "VornVision/Pixels/ImageDiff.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Pixels/ImageDiffRegions.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorn {

namespace {

constexpr RawValueTable<ImageDiffOptions::CompareOn, 2> compareOnRawValues{{
    {ImageDiffOptions::CompareOn::color, "color"},
    {ImageDiffOptions::CompareOn::luma, "luma"},
}};

constexpr RawValueTable<ImageDiffRegion::Kind, 3> kindRawValues{{
    {ImageDiffRegion::Kind::changed, "changed"},
    {ImageDiffRegion::Kind::added, "added"},
    {ImageDiffRegion::Kind::removed, "removed"},
}};

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

bool inRange(double value) { return std::isfinite(value) && value >= 0 && value <= 1000; }

// The clamped whole-pixel bounds of a finite rectangle, possibly empty.
struct Bounds {
    std::int64_t x0, y0, x1, y1;
};
std::optional<Bounds> clampedBounds(const PixelRect& rect, std::int64_t width,
                                    std::int64_t height) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height))
        return std::nullopt;
    // Clamped as doubles first, so that edges far outside the grid never overflow.
    const auto clamp = [](double edge, std::int64_t limit) {
        return static_cast<std::int64_t>(std::clamp(edge, 0.0, static_cast<double>(limit)));
    };
    return Bounds{clamp(std::floor(rect.x), width), clamp(std::floor(rect.y), height),
                  clamp(std::ceil(rect.x + rect.width), width),
                  clamp(std::ceil(rect.y + rect.height), height)};
}

int lumaOf(const std::uint8_t* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000; }

template <ImageDiffOptions::CompareOn Measure>
int difference(const std::uint8_t* b, const std::uint8_t* a) {
    if constexpr (Measure == ImageDiffOptions::CompareOn::luma) {
        return std::abs(lumaOf(b) - lumaOf(a));
    } else {
        return std::max(std::max(std::abs(b[0] - a[0]), std::abs(b[1] - a[1])),
                        std::max(std::abs(b[2] - a[2]), std::abs(b[3] - a[3])));
    }
}

struct Counts {
    std::int64_t compared = 0;
    std::int64_t ignored = 0;
    std::int64_t changed = 0;
};

// One pass over the grid. The neighbourhood search runs only for pixels already over the
// tolerance and stops at the first before pixel within it, so near-identical pictures cost
// about one difference a pixel.
template <ImageDiffOptions::CompareOn Measure>
Counts comparePixels(const RGBAImage& before, const RGBAImage& after,
                     const std::vector<std::uint8_t>& mask, const ImageDiffOptions& options,
                     ChangeBitmap& bitmap) {
    const std::int64_t w = bitmap.width;
    const std::int64_t h = bitmap.height;
    const int tolerance = options.tolerance;
    const std::int64_t r = options.neighborhood;
    Counts counts;
    for (std::int64_t y = 0; y < h; ++y) {
        const std::uint8_t* masked = mask.data() + y * w;
        const std::uint8_t* beforeRow = before.pixel(0, y);
        const std::uint8_t* afterRow = after.pixel(0, y);
        std::uint8_t* bits = bitmap.bits.data() + y * w;
        for (std::int64_t x = 0; x < w; ++x) {
            if (masked[x]) {
                ++counts.ignored;
                continue;
            }
            ++counts.compared;
            const std::uint8_t* a = afterRow + 4 * x;
            int d = difference<Measure>(beforeRow + 4 * x, a);
            if (d > tolerance && r > 0) {
                for (std::int64_t ny = std::max<std::int64_t>(0, y - r);
                     ny <= std::min(y + r, h - 1) && d > tolerance; ++ny)
                    for (std::int64_t nx = std::max<std::int64_t>(0, x - r);
                         nx <= std::min(x + r, w - 1) && d > tolerance; ++nx) {
                        if (nx == x && ny == y) continue;
                        d = std::min(d, difference<Measure>(before.pixel(nx, ny), a));
                    }
            }
            if (d > tolerance) {
                bits[x] = static_cast<std::uint8_t>(d);
                ++counts.changed;
            }
        }
    }
    return counts;
}

} // namespace

void ImageDiffOptions::validate() const {
    if (tolerance < 0 || tolerance > 255) refuse(strings::imageDiffToleranceRange);
    if (cellSize < 1 || cellSize > 64) refuse(strings::imageDiffCellSizeRange);
    if (minChangedPerCell < 1 || minChangedPerCell > cellSize * cellSize)
        refuse(strings::imageDiffMinChangedPerCellRange);
    if (!inRange(mergeGap)) refuse(strings::imageDiffMergeGapRange);
    if (!inRange(minRegion)) refuse(strings::imageDiffMinRegionRange);
    if (maxRegions < 1 || maxRegions > 100) refuse(strings::imageDiffMaxRegionsRange);
    if (neighborhood < 0 || neighborhood > 2) refuse(strings::imageDiffNeighborhoodRange);
}

std::vector<std::uint8_t> ImageDiffMask::bitmap(std::int64_t width, std::int64_t height) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height), 0);
    for (const PixelRect& rect : rects) {
        const auto bounds = clampedBounds(rect, width, height);
        if (!bounds) continue;
        for (std::int64_t y = bounds->y0; y < bounds->y1; ++y)
            for (std::int64_t x = bounds->x0; x < bounds->x1; ++x)
                out[static_cast<std::size_t>(y * width + x)] = 1;
    }
    return out;
}

std::optional<PixelSpan> PixelSpan::make(const PixelRect& rect, std::int64_t width,
                                         std::int64_t height) {
    const auto bounds = clampedBounds(rect, width, height);
    if (!bounds || bounds->x0 >= bounds->x1 || bounds->y0 >= bounds->y1) return std::nullopt;
    return PixelSpan{bounds->x0, bounds->y0, bounds->x1, bounds->y1};
}

double ImageDiffResult::score() const {
    if (comparedPixelCount == 0) return 0;
    return static_cast<double>(changedPixelCount) / static_cast<double>(comparedPixelCount);
}

std::optional<double> ImageDiffResult::changedFraction(const PixelRect& rect) const {
    const auto span = PixelSpan::make(rect, bitmap.width, bitmap.height);
    if (!span) return std::nullopt;
    std::int64_t changed = 0;
    for (std::int64_t y = span->firstRow; y < span->endRow; ++y)
        for (std::int64_t x = span->firstColumn; x < span->endColumn; ++x)
            if (bitmap.bits[static_cast<std::size_t>(y * bitmap.width + x)] != 0) ++changed;
    return static_cast<double>(changed) / static_cast<double>(span->area());
}

bool ImageDiffResult::covers(const PixelRect& rect) const {
    return PixelSpan::make(rect, bitmap.width, bitmap.height).has_value();
}

std::string_view rawValue(ImageDiffOptions::CompareOn compareOn) {
    return rawValueIn(compareOnRawValues, compareOn);
}

std::string_view rawValue(ImageDiffRegion::Kind kind) { return rawValueIn(kindRawValues, kind); }

ImageDiffOptions::CompareOn
JSONDecoding<ImageDiffOptions::CompareOn>::fromJSON(const JSONReader& in) {
    return in.asEnum(compareOnRawValues);
}

nlohmann::ordered_json
JSONEncoding<ImageDiffOptions::CompareOn>::toJSON(ImageDiffOptions::CompareOn compareOn) {
    return std::string(rawValue(compareOn));
}

ImageDiffRegion::Kind JSONDecoding<ImageDiffRegion::Kind>::fromJSON(const JSONReader& in) {
    return in.asEnum(kindRawValues);
}

nlohmann::ordered_json JSONEncoding<ImageDiffRegion::Kind>::toJSON(ImageDiffRegion::Kind kind) {
    return std::string(rawValue(kind));
}

namespace ImageDiff {

ImageDiffResult compare(const RGBAImage& before, const RGBAImage& after, const ImageDiffMask& mask,
                        const ImageDiffOptions& options) {
    options.validate();
    if (before.width() < 1 || before.height() < 1 || after.width() < 1 || after.height() < 1)
        refuse(strings::imageDiffBothImagesNeedPixels);

    ImageDiffResult result;
    const std::int64_t w = std::min(before.width(), after.width());
    const std::int64_t h = std::min(before.height(), after.height());
    result.gridSize = {w, h};
    result.beforeSize = {before.width(), before.height()};
    result.afterSize = {after.width(), after.height()};
    result.bitmap = {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 0)};
    const auto maskBits = mask.bitmap(w, h);
    const Counts counts = options.compareOn == ImageDiffOptions::CompareOn::luma
                              ? comparePixels<ImageDiffOptions::CompareOn::luma>(
                                    before, after, maskBits, options, result.bitmap)
                              : comparePixels<ImageDiffOptions::CompareOn::color>(
                                    before, after, maskBits, options, result.bitmap);
    result.comparedPixelCount = counts.compared;
    result.ignoredPixelCount = counts.ignored;
    result.changedPixelCount = counts.changed;

    auto regions = ImageDiffRegions::regions(result.bitmap, options);
    // A right strip runs its picture's full height and a bottom strip only the grid's width,
    // so the strips of one picture never overlap.
    const auto strip = [&](ImageDiffRegion::Kind kind, std::int64_t x, std::int64_t y,
                           std::int64_t width, std::int64_t height) {
        regions.push_back({kind,
                           {static_cast<double>(x), static_cast<double>(y),
                            static_cast<double>(width), static_cast<double>(height)},
                           0,
                           0});
    };
    using Kind = ImageDiffRegion::Kind;
    if (after.width() > w) strip(Kind::added, w, 0, after.width() - w, after.height());
    if (after.height() > h) strip(Kind::added, 0, h, w, after.height() - h);
    if (before.width() > w) strip(Kind::removed, w, 0, before.width() - w, before.height());
    if (before.height() > h) strip(Kind::removed, 0, h, w, before.height() - h);

    auto limited = ImageDiffRegions::limit(std::move(regions), options.maxRegions);
    result.regions = std::move(limited.regions);
    result.regionsTruncated = limited.dropped;
    return result;
}

ImageDiffResult compare(const platform::Image& before, const platform::Image& after,
                        const ImageDiffMask& mask, const ImageDiffOptions& options) {
    return compare(RGBAImage::fromImage(before), RGBAImage::fromImage(after), mask, options);
}

std::optional<platform::Image> resample(const platform::Image& image, int width, int height) {
    if (width < 1 || height < 1 || image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    try {
        return platform::scaled(image, width, height, platform::InterpolationQuality::high);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace ImageDiff

} // namespace vorn

std::size_t
std::hash<vorn::ImageDiffOptions>::operator()(const vorn::ImageDiffOptions& o) const noexcept {
    return vorn::hashValues(o.tolerance, static_cast<int>(o.compareOn), o.cellSize,
                            o.minChangedPerCell, vorn::hashDouble(o.mergeGap),
                            vorn::hashDouble(o.minRegion), o.maxRegions, o.neighborhood);
}

std::size_t
std::hash<vorn::ImageDiffMask>::operator()(const vorn::ImageDiffMask& mask) const noexcept {
    std::size_t seed = mask.rects.size();
    for (const auto& rect : mask.rects) vorn::hashCombine(seed, std::hash<vorn::PixelRect>{}(rect));
    return seed;
}

std::size_t
std::hash<vorn::ImageDiffRegion>::operator()(const vorn::ImageDiffRegion& region) const noexcept {
    return vorn::hashValues(static_cast<int>(region.kind), region.rect, region.changedPixelCount,
                            vorn::hashDouble(region.meanDelta));
}
