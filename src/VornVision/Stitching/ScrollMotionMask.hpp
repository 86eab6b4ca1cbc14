#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

class LumaPlane;

// The places of a view that keep changing on their own (spinners, videos, carets), on the
// sample grid of a luma plane, so that comparisons can ignore them. Applies only to planes of
// its width, height and sample count; any other mask counts as absent. A plain value.
class ScrollMotionMask {
public:
    // Nothing when the frames differ in size or have no pixels.
    static std::optional<ScrollMotionMask> between(const platform::Image& first,
                                                   const platform::Image& second);
    // Planes of equal size. A row is animated when more than 4 % of its samples changed by 13 or
    // more; its changed samples and their eight neighbours are marked.
    static ScrollMotionMask between(const LumaPlane& first, const LumaPlane& second);

    ScrollMotionMask(std::int64_t width, std::int64_t height, std::int64_t sampleCount,
                     std::vector<bool> cells);

    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    std::int64_t sampleCount() const { return m_sampleCount; }
    // Row-major, height × sampleCount; cell row × sampleCount + sample.
    const std::vector<bool>& cells() const { return m_cells; }

    // Cell by cell "or" with a mask of the same sizes; this mask unchanged for any other.
    ScrollMotionMask united(const std::optional<ScrollMotionMask>& other) const;
    // Every crossing of a busy row and a busy sample column.
    ScrollMotionMask expandedToRowsAndColumns() const;
    // The share of marked cells; 0 without cells.
    double animatedFraction() const;
    bool isEmpty() const;
    // Whether the mask applies to the plane.
    bool fits(const LumaPlane& plane) const;

    bool operator==(const ScrollMotionMask&) const = default;

private:
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::int64_t m_sampleCount = 0;
    std::vector<bool> m_cells;
};

} // namespace vorn

template <>
struct std::hash<vorn::ScrollMotionMask> {
    std::size_t operator()(const vorn::ScrollMotionMask& mask) const noexcept;
};
