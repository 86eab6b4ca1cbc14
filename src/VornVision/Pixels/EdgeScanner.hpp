#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Pixels/PixelRegion.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// Finds colour edges in a flattened image for the ruler and measure requests: the runs of like
// pixels through a point, the next edge in a direction, snapping to a nearby edge and the box
// of the element under a point. Every walk compares pixels with its starting pixel, never with
// a neighbour, so a slow gradient does not drift the reference. Coordinates in and out are
// image pixels. An immutable value; any thread may use it.
class EdgeScanner {
public:
    static constexpr int defaultTolerance = 12;
    static constexpr std::int64_t defaultMaxFill = 4'000'000;

    // The runs of like pixels through a point; a found flag is false where the region's edge,
    // not a differing pixel, ended the run.
    struct Span {
        double left = 0;
        double right = 0; // one past the run's last pixel
        double top = 0;
        double bottom = 0;
        bool foundLeft = false;
        bool foundRight = false;
        bool foundTop = false;
        bool foundBottom = false;

        double width() const { return right - left; }
        double height() const { return bottom - top; }
        PixelRect rect() const { return {left, top, width(), height()}; }
        bool operator==(const Span&) const = default;
    };

    enum class Direction { left, right, up, down };

    // The tolerance is clamped to 0...255.
    EdgeScanner(PixelRegion region, int tolerance);
    // Over the whole image; nothing for an image without pixels.
    static std::optional<EdgeScanner> make(const platform::Image& image, int tolerance);

    const PixelRegion& region() const { return m_region; }
    int tolerance() const { return m_tolerance; }

    bool contains(std::int64_t x, std::int64_t y) const;
    // False when either point lies outside the region.
    bool differs(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) const;
    // A point outside the region is measured from the region's nearest pixel.
    Span span(std::int64_t x, std::int64_t y) const;
    // The first differing pixel in the direction, or the last pixel before the region's border
    // when none differs; nothing from outside the region or when the first step leaves it.
    std::optional<PixelPoint> nextEdge(std::int64_t x, std::int64_t y, Direction direction) const;
    // The nearest colour boundary on the row (column) within the radius, the smaller on a tie;
    // the region's ends always count as boundaries.
    std::optional<double> snapX(double x, std::int64_t row, double radius) const;
    std::optional<double> snapY(double y, std::int64_t column, double radius) const;
    // The box of the 4-connected like pixels around the point; nothing past maxPixels pixels
    // or when the flood reaches all four sides of the region (the point is on the backdrop).
    std::optional<PixelRect> elementBounds(std::int64_t x, std::int64_t y,
                                           std::int64_t maxPixels) const;

private:
    bool alike(int x1, int y1, int x2, int y2) const;
    std::optional<double> nearestBoundary(double value, std::int64_t line, double radius,
                                          bool horizontal) const;

    PixelRegion m_region;
    int m_tolerance;
    std::int64_t m_originX;
    std::int64_t m_originY;
};

std::string_view rawValue(EdgeScanner::Direction direction);

} // namespace vorn

template <>
struct std::hash<vorn::EdgeScanner::Span> {
    std::size_t operator()(const vorn::EdgeScanner::Span& span) const noexcept;
};
