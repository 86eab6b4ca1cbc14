#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Canvas/Cutout.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace vorn {

// Converts between the uncut image and the cut image that remains once a
// canvas's cut-outs are removed. Built from cut-outs in any order, overlapping
// or reaching outside the image: bands are rounded to whole pixels, clamped to
// the image and merged, bands under one pixel vanish, and an axis whose bands
// would remove everything is left uncut. x always goes through the columns, y
// through the rows. A plain value, cheap to rebuild from the canvas.
class CutoutMap {
public:
    // One merged removed band of an axis, in uncut pixels.
    struct Span {
        double lower = 0; // first removed coordinate, a whole number in 0...length
        double upper = 0; // first kept coordinate after the band, greater than lower
        Cutout::Edge edge = Cutout::Edge::straight;
        double seam = 0; // where the band was removed, in the cut image

        double length() const { return upper - lower; }
        bool operator==(const Span&) const = default;
    };

    // The line left where a band was removed, in the cut image: horizontal for
    // removed rows (a line across the image at y = position), vertical for
    // removed columns.
    struct Seam {
        Cutout::Axis axis = Cutout::Axis::horizontal;
        double position = 0;
        Cutout::Edge edge = Cutout::Edge::straight;

        bool operator==(const Seam&) const = default;
    };

    // Where a cut-image coordinate exactly on a seam goes in the uncut image:
    // before the removed band (its lower end) or after it (its upper end).
    enum class Side { before, after };

    CutoutMap(const std::vector<Cutout>& cutouts, PixelSize imageSize);
    static CutoutMap identity(PixelSize imageSize);

    const PixelSize& imageSize() const { return m_imageSize; }
    // The merged horizontal bands in ascending order; the spans never overlap or
    // touch and together leave at least one row.
    const std::vector<Span>& rows() const { return m_rows; }
    const std::vector<Span>& columns() const { return m_columns; }

    bool isIdentity() const { return m_rows.empty() && m_columns.empty(); }
    // The size of the cut image; an image size with a side below 0 gives 0 for
    // that side.
    PixelSize contentSize() const;
    // Row seams in order, then column seams in order.
    std::vector<Seam> seams() const;

    // Uncut to cut: a coordinate inside a removed band goes to its seam, one
    // after it moves back by the band's length. Not-finite coordinates come back
    // unchanged.
    PixelPoint point(PixelPoint point) const;
    // Maps the four edges; the result is not normalised, so a negative width
    // stays negative.
    PixelRect rect(PixelRect rect) const;
    // Cut to uncut, a coordinate on a seam going to the given side of the band.
    PixelPoint originalPoint(PixelPoint point, Side side) const;
    // Normalises first, then maps left and top edges after the bands and right
    // and bottom edges before them, so a rectangle spanning a seam grows by the
    // removed band.
    PixelRect originalRect(PixelRect rect) const;

    bool operator==(const CutoutMap&) const = default;

private:
    CutoutMap(PixelSize imageSize, std::vector<Span> rows, std::vector<Span> columns);

    static double forward(double coordinate, const std::vector<Span>& spans);
    static double inverse(double coordinate, const std::vector<Span>& spans, Side side);
    static std::vector<Span> merge(const std::vector<Cutout>& cutouts, Cutout::Axis axis,
                                   std::int64_t length);

    PixelSize m_imageSize;
    std::vector<Span> m_rows;
    std::vector<Span> m_columns;
};

} // namespace vorn

template <>
struct std::hash<vorn::CutoutMap::Span> {
    std::size_t operator()(const vorn::CutoutMap::Span& span) const noexcept;
};

template <>
struct std::hash<vorn::CutoutMap::Seam> {
    std::size_t operator()(const vorn::CutoutMap::Seam& seam) const noexcept;
};

template <>
struct std::hash<vorn::CutoutMap> {
    std::size_t operator()(const vorn::CutoutMap& map) const noexcept;
};
