#pragma once

#include "VornDocument/Canvas/CanvasSize.hpp"

#include <cstddef>
#include <functional>
#include <optional>

namespace vorn {

// Where an image sits inside its Beautify frame and how large the frame comes out. The renderer,
// the editor canvas and the beautify controls all lay the frame out through layout(), so the
// editor shows exactly the frame that export produces. A plain value.
struct CanvasFrameGeometry {
    double width = 0; // frame units: image pixels before outputScale
    double height = 0;
    double imageX = 0;      // left edge of the unpadded image inside the frame
    double imageY = 0;      // top edge, top-left origin
    double outputScale = 1; // frame units to output pixels; 1 unless a pixel target scales

    bool operator==(const CanvasFrameGeometry&) const = default;

    // The frame around an image of the given size with the given padding on every side, grown
    // to the target's aspect when there is a valid size (an invalid one counts as none) and, for
    // a pixel target, scaled to it: downwards only unless the size allows upscaling; a frame
    // that would need scaling up instead becomes exactly the target in pixels around the image
    // at its own size. The frame only ever grows around the image, which stays centred.
    // Never fails: a padding that is not finite or below 0 counts as 0, and so does an image
    // side that is not finite or below 0, so the frame never has a negative or non-finite side.
    static CanvasFrameGeometry layout(double imageWidth, double imageHeight, double padding,
                                      const std::optional<CanvasSize>& size);
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasFrameGeometry> {
    std::size_t operator()(const vorn::CanvasFrameGeometry& geometry) const noexcept;
};
