#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

// The multipliers that take pixel coordinates of one image to those of another image of the
// same content (a capture and its scaled-down copy, say), one per axis. A plain value.
struct AxisFactors {
    double x = 1;
    double y = 1;

    AxisFactors() = default;
    AxisFactors(double x_, double y_) : x(x_), y(y_) {}
    // The same factor on both axes.
    explicit AxisFactors(double uniform) : x(uniform), y(uniform) {}
    // From an image of the first size to one of the second; identity when the first size has a
    // side of 0 or less.
    AxisFactors(const PixelSize& from, const PixelSize& to);

    static const AxisFactors identity;

    // The factors of fitting an image under a maximum longer side, as the downscaler fits it.
    static AxisFactors fitting(const PixelSize& size, std::int64_t maxDimension);

    bool operator==(const AxisFactors&) const = default;

    bool isIdentity() const { return x == 1 && y == 1; }
    // Both factors finite and above 0: only such factors can be inverted or averaged.
    bool isValid() const;

    // The opposite direction; identity for factors that are not valid.
    AxisFactors inverted() const;
    // These factors followed by the other ones.
    AxisFactors concatenating(const AxisFactors& then) const { return {x * then.x, y * then.y}; }
    // One factor for lengths without a direction (a stroke width, a radius): the geometric mean,
    // or 1 for factors that are not valid.
    double lengthFactor() const;

    PixelRect apply(const PixelRect& rect) const;
    PixelPoint apply(const PixelPoint& point) const;
    double apply(double length) const;
    // The rectangle in the other image grown to whole pixels and clipped to that image. A
    // rectangle that lands wholly outside comes back scaled only, neither grown nor clipped.
    PixelRect applyOutward(const PixelRect& rect, const PixelSize& within) const;
};

inline const AxisFactors AxisFactors::identity{1, 1};

} // namespace vorn

template <>
struct std::hash<vorn::AxisFactors> {
    std::size_t operator()(const vorn::AxisFactors& factors) const noexcept;
};
