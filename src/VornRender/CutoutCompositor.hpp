#pragma once

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Graphics/Path.hpp"
#include "Platform/Image/Image.hpp"
#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Document/DocumentCanvas.hpp"

#include <optional>
#include <vector>

namespace vorn {

// Turns an uncut original into the cut image its items are drawn on: the pieces between the
// removed strips are copied edge to edge, and sawtooth and wave seams are marked with a drawn
// line so that the viewer sees that something was cut out. Stateless; any thread.
class CutoutCompositor {
public:
    // One kept piece of one axis: where it starts in the original, its extent and where it
    // starts in the cut image.
    struct Segment {
        double start = 0;
        double length = 0;
        double output = 0;
        bool operator==(const Segment&) const = default;
    };

    CutoutCompositor() = delete;

    static platform::Color bandColor();
    static platform::Color lineColor();

    // The cut image of a canvas: the original itself when nothing is cut. The seam unit is
    // the style scale when given, else the canvas scale (1 unless positive and finite).
    // Throws invalid_argument when the original does not have the canvas size.
    static platform::Image contentImage(const DocumentCanvas& canvas,
                                        const platform::Image& original,
                                        std::optional<double> styleScale);

    // The cut image of a map that removes something. Throws internal_error when the bitmap
    // cannot be made.
    static platform::Image apply(const CutoutMap& map, const platform::Image& original,
                                 double unit);

    static std::vector<Segment> keptSegments(const std::vector<CutoutMap::Span>& spans,
                                             double length);

    // Draws the sawtooth and wave seams (straight ones leave no mark) into a bitmap whose user
    // space is its pixels.
    static void drawSeams(const std::vector<CutoutMap::Seam>& seams,
                          platform::GraphicsContext& bitmap, double unit);

    // One seam's shape, top-left coordinates; straight seams included (for the editor).
    static platform::Path seamPath(Cutout::Axis axis, double position, Cutout::Edge edge,
                                   double length, double unit);
};

} // namespace vorn
