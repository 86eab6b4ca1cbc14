#include "VornDocument/Canvas/CombinePlan.hpp"

#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Pane sides and spacings stay far below this, so that sums over 24 panes with their gaps
// cannot overflow and every whole number is exact in a double.
constexpr double largestLength = 1e15;

constexpr std::int64_t smallestMaxSide = 16;
constexpr double smallestFitFactor = 0.0001;

// Nearest whole number, halves away from zero; refuses what the arithmetic cannot hold.
std::int64_t rounded(double value) {
    if (!(std::abs(value) <= largestLength))
        throw VornError::invalidArgument(
            "the images' sizes and scales make a combined image too large to lay out");
    return static_cast<std::int64_t>(std::llround(value));
}

std::int64_t atLeastOne(std::int64_t value) { return std::max<std::int64_t>(value, 1); }

double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

std::int64_t offset(CombineLayout::Alignment alignment, std::int64_t cell, std::int64_t size) {
    switch (alignment) {
    case CombineLayout::Alignment::start:
        return 0;
    case CombineLayout::Alignment::center:
        return (cell - size) / 2; // truncates toward zero
    case CombineLayout::Alignment::end:
        return cell - size;
    }
    return 0;
}

struct PaneSize {
    std::int64_t width;
    std::int64_t height;
};

// One layout pass at a given fit factor.
CombinePlan plan(const std::vector<CombinePlan::Source>& sources, const CombineLayout& layout,
                 double factor) {
    double highest = 1;
    for (const auto& source : sources) highest = std::max(highest, usableScale(source.scale));

    std::vector<PaneSize> sizes;
    std::vector<bool> enlarged;
    for (const auto& source : sources) {
        const double relative = highest / usableScale(source.scale);
        const double scaled = factor * relative;
        sizes.push_back(
            {atLeastOne(rounded(scaled * static_cast<double>(source.pixelSize.width))),
             atLeastOne(rounded(scaled * static_cast<double>(source.pixelSize.height)))});
        enlarged.push_back(relative > 1.0001);
    }

    switch (layout.resolvedMatch()) {
    case CombineLayout::Match::height: {
        const auto smallest = std::min_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) {
                                  return a.height < b.height;
                              })->height;
        for (auto& size : sizes)
            if (size.height > smallest) {
                size.width = atLeastOne(
                    rounded(static_cast<double>(smallest) * static_cast<double>(size.width) /
                            static_cast<double>(size.height)));
                size.height = smallest;
            }
        break;
    }
    case CombineLayout::Match::width: {
        const auto smallest = std::min_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) {
                                  return a.width < b.width;
                              })->width;
        for (auto& size : sizes)
            if (size.width > smallest) {
                size.height = atLeastOne(
                    rounded(static_cast<double>(smallest) * static_cast<double>(size.height) /
                            static_cast<double>(size.width)));
                size.width = smallest;
            }
        break;
    }
    case CombineLayout::Match::none:
        break;
    }

    const std::int64_t gap = rounded(factor * (highest * layout.gap));
    const std::int64_t padding = rounded(factor * (highest * layout.padding));
    const bool anyLabel = std::any_of(sources.begin(), sources.end(),
                                      [](const auto& source) { return source.hasLabel; });
    const std::int64_t band =
        layout.showsLabels && anyLabel
            ? atLeastOne(rounded(factor * (highest * CombineLayout::labelBand)))
            : 0;

    const auto count = static_cast<std::int64_t>(sizes.size());
    std::int64_t columns = count;
    switch (layout.arrangement) {
    case CombineLayout::Arrangement::vertical:
        columns = 1;
        break;
    case CombineLayout::Arrangement::horizontal:
    case CombineLayout::Arrangement::beforeAfter:
        columns = count;
        break;
    case CombineLayout::Arrangement::grid:
        columns = std::min<std::int64_t>(count, std::max(layout.columns, 1));
        break;
    }
    const std::int64_t rows = (count + columns - 1) / columns;

    std::vector<std::int64_t> columnWidths(static_cast<std::size_t>(columns), 0);
    std::vector<std::int64_t> rowHeights(static_cast<std::size_t>(rows), 0);
    for (std::int64_t i = 0; i < count; ++i) {
        auto& width = columnWidths[static_cast<std::size_t>(i % columns)];
        auto& height = rowHeights[static_cast<std::size_t>(i / columns)];
        width = std::max(width, sizes[static_cast<std::size_t>(i)].width);
        height = std::max(height, sizes[static_cast<std::size_t>(i)].height);
    }
    std::vector<std::int64_t> columnLefts{padding};
    for (std::size_t c = 1; c < columnWidths.size(); ++c)
        columnLefts.push_back(columnLefts.back() + columnWidths[c - 1] + gap);
    std::vector<std::int64_t> rowTops{padding};
    for (std::size_t r = 1; r < rowHeights.size(); ++r)
        rowTops.push_back(rowTops.back() + band + rowHeights[r - 1] + gap);

    CombinePlan result;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto c = static_cast<std::size_t>(i % columns);
        const auto r = static_cast<std::size_t>(i / columns);
        const PaneSize& size = sizes[static_cast<std::size_t>(i)];
        const std::int64_t x =
            columnLefts[c] + offset(layout.alignment, columnWidths[c], size.width);
        const std::int64_t y =
            rowTops[r] + band + offset(layout.alignment, rowHeights[r], size.height);
        CombinePlan::Pane pane;
        pane.rect = PixelRect{static_cast<double>(x), static_cast<double>(y),
                              static_cast<double>(size.width), static_cast<double>(size.height)};
        if (band != 0)
            pane.labelRect = PixelRect{static_cast<double>(x), static_cast<double>(y - band),
                                       static_cast<double>(size.width), static_cast<double>(band)};
        pane.enlarged = enlarged[static_cast<std::size_t>(i)];
        result.panes.push_back(pane);
    }
    result.pixelSize = {atLeastOne(columnLefts.back() + columnWidths.back() + padding),
                        atLeastOne(rowTops.back() + band + rowHeights.back() + padding)};
    result.scale = factor * highest;
    result.fitFactor = factor;
    result.naturalPixelSize = result.pixelSize;
    return result;
}

} // namespace

std::size_t CombinePlan::enlargedCount() const {
    return static_cast<std::size_t>(
        std::count_if(panes.begin(), panes.end(), [](const Pane& pane) { return pane.enlarged; }));
}

bool CombinePlan::isLarge() const {
    return naturalPixelSize.maxDimension() > CombineLayout::largeSide;
}

CombinePlan CombinePlan::make(const std::vector<Source>& sources, const CombineLayout& layout,
                              std::optional<std::int64_t> maxSide) {
    layout.validate(static_cast<std::int64_t>(sources.size()));
    for (const auto& source : sources)
        if (source.pixelSize.width < 1 || source.pixelSize.height < 1)
            throw VornError::invalidArgument("every image must be at least 1x1 pixels");

    const CombinePlan natural = plan(sources, layout, 1);
    const std::int64_t limit = std::clamp(maxSide.value_or(CombineLayout::maxSide), smallestMaxSide,
                                          CombineLayout::maxSide);
    const std::int64_t naturalSide = natural.pixelSize.maxDimension();
    if (naturalSide <= limit) return natural;

    double factor = static_cast<double>(limit) / static_cast<double>(naturalSide);
    CombinePlan fitted = plan(sources, layout, factor);
    while (fitted.pixelSize.maxDimension() > limit && factor > smallestFitFactor) {
        factor *= 0.999;
        fitted = plan(sources, layout, factor);
    }
    fitted.naturalPixelSize = natural.pixelSize;
    return fitted;
}

} // namespace vorn
