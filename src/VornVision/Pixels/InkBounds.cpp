#include "VornVision/Pixels/InkBounds.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorn::InkBounds {

namespace {

// The box cut to the extent; a cut that leaves no pixel keeps the box, so a box never grows.
PixelRect applied(const PixelRect& box, const Extent& extent) {
    const double x = std::max(box.x, static_cast<double>(extent.firstColumn));
    const double width =
        std::min(box.x + box.width, static_cast<double>(extent.lastColumn + 1)) - x;
    if (width < 1) return box;
    const double y = std::max(box.y, static_cast<double>(extent.firstRow));
    const double height = std::min(box.y + box.height, static_cast<double>(extent.lastRow + 1)) - y;
    if (height < 1) return box;
    return {x, y, width, height};
}

} // namespace

DominantLuma dominantLuma(const std::array<std::int64_t, 256>& histogram, std::int64_t total) {
    std::array<std::int64_t, 257> running{};
    for (int i = 0; i < 256; ++i) running[i + 1] = running[i] + histogram[i];
    int best = 0;
    std::int64_t bestCount = -1;
    for (int i = 0; i < 256; ++i) {
        const std::int64_t count = running[std::min(255, i + 4) + 1] - running[std::max(0, i - 4)];
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return {best, total < 1 ? 0.0 : static_cast<double>(bestCount) / static_cast<double>(total)};
}

std::optional<Extent> extent(const PixelRect& box, const LumaPlane& plane) {
    const auto left = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(box.x)));
    const auto top = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(box.y)));
    const auto right = std::min<std::int64_t>(
        plane.width(), static_cast<std::int64_t>(std::ceil(box.x + box.width)));
    const auto bottom = std::min<std::int64_t>(
        plane.height(), static_cast<std::int64_t>(std::ceil(box.y + box.height)));
    const std::int64_t w = right - left;
    const std::int64_t h = bottom - top;
    if (w < 2 || h < 2) return std::nullopt;

    std::array<std::int64_t, 256> histogram{};
    for (std::int64_t y = top; y < bottom; ++y)
        for (std::int64_t x = left; x < right; ++x)
            ++histogram[plane.pixel(static_cast<int>(x), static_cast<int>(y))];
    const auto [luma, share] = dominantLuma(histogram, w * h);
    if (share < 0.35) return std::nullopt;

    std::vector<int> columnStrength(static_cast<std::size_t>(w), 0);
    std::vector<int> rowStrength(static_cast<std::size_t>(h), 0);
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            const int d =
                std::abs(plane.pixel(static_cast<int>(left + x), static_cast<int>(top + y)) - luma);
            columnStrength[static_cast<std::size_t>(x)] =
                std::max(columnStrength[static_cast<std::size_t>(x)], d);
            rowStrength[static_cast<std::size_t>(y)] =
                std::max(rowStrength[static_cast<std::size_t>(y)], d);
        }
    const int strongest = *std::max_element(columnStrength.begin(), columnStrength.end());
    if (strongest < 32) return std::nullopt;
    // Strong ink sets a proportionally higher bar; faint ink never drops it below 16.
    const int threshold = std::max(strongest, 64) / 4;
    const auto inked = [threshold](int strength) { return strength >= threshold; };
    const auto firstColumn =
        std::find_if(columnStrength.begin(), columnStrength.end(), inked) - columnStrength.begin();
    const auto lastColumn = columnStrength.rend() -
                            std::find_if(columnStrength.rbegin(), columnStrength.rend(), inked) - 1;
    const auto firstRow =
        std::find_if(rowStrength.begin(), rowStrength.end(), inked) - rowStrength.begin();
    const auto lastRow =
        rowStrength.rend() - std::find_if(rowStrength.rbegin(), rowStrength.rend(), inked) - 1;
    return Extent{left + firstColumn - 1, left + lastColumn + 1, top + firstRow - 1,
                  top + lastRow + 1};
}

std::vector<RecognizedText> tighten(const std::vector<RecognizedText>& lines,
                                    const LumaPlane& plane) {
    std::vector<RecognizedText> out = lines;
    for (RecognizedText& line : out) {
        const auto lineExtent = extent(line.boundingBox, plane);
        if (lineExtent) line.boundingBox = applied(line.boundingBox, *lineExtent);
        for (RecognizedWord& word : line.words) {
            auto wordExtent = extent(word.boundingBox, plane);
            if (!wordExtent) continue;
            // Every word keeps the line's full ink height, ascenders and descenders of its
            // neighbours included.
            if (lineExtent) {
                wordExtent->firstRow = std::min(wordExtent->firstRow, lineExtent->firstRow);
                wordExtent->lastRow = std::max(wordExtent->lastRow, lineExtent->lastRow);
            }
            word.boundingBox = applied(word.boundingBox, *wordExtent);
        }
    }
    return out;
}

} // namespace vorn::InkBounds
