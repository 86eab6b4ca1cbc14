#include "VornDocument/Canvas/CanvasFrameGeometry.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

double nonNegativeFinite(double value) { return std::isfinite(value) ? std::max(value, 0.0) : 0; }

} // namespace

CanvasFrameGeometry CanvasFrameGeometry::layout(double imageWidth, double imageHeight,
                                                double padding,
                                                const std::optional<CanvasSize>& size) {
    // A broken image size would otherwise turn into a negative or NaN frame, and from there
    // into an output image nobody can allocate.
    const double w = nonNegativeFinite(imageWidth);
    const double h = nonNegativeFinite(imageHeight);
    const double doubledPadding = nonNegativeFinite(padding) * 2;

    double width = w + doubledPadding;
    double height = h + doubledPadding;
    double scale = 1;

    if (size && size->isValid()) {
        const double tw = size->targetWidth();
        const double th = size->targetHeight();
        if (width > 0 || height > 0) {
            if (width / height < tw / th) {
                width = height * tw / th; // too tall for the target: widen
            } else {
                height = width * th / tw; // equal aspects leave the frame as it is
            }
        }
        if (size->isPixels()) {
            // An empty frame has no scale that reaches the target; it gets the target's own
            // size, as a frame too small to reach it without upscaling does.
            scale = width > 0 ? tw / width : 0;
            if (scale > 1 && size->allowsUpscale) {
                // the frame and the scale stay
            } else if (scale > 1 || scale == 0) {
                scale = 1;
                width = tw;
                height = th;
            }
        }
    }
    return {.width = width,
            .height = height,
            .imageX = (width - w) * 0.5,
            .imageY = (height - h) * 0.5,
            .outputScale = scale};
}

} // namespace vorn

std::size_t std::hash<vorn::CanvasFrameGeometry>::operator()(
    const vorn::CanvasFrameGeometry& geometry) const noexcept {
    return vorn::hashValues(vorn::hashDouble(geometry.width), vorn::hashDouble(geometry.height),
                            vorn::hashDouble(geometry.imageX), vorn::hashDouble(geometry.imageY),
                            vorn::hashDouble(geometry.outputScale));
}
