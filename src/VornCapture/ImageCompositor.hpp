#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCapture/CapturePlan.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The pixel format and colour space of a canvas, chosen from the pictures drawn into it so that
// extended-range pictures keep their range and standard ones their own colour space.
struct CanvasFormat {
    bool extendedRange = false; // 16-bit components
    platform::ColorSpace colorSpace;

    explicit CanvasFormat(const std::vector<platform::Image>& images);

    platform::PixelFormat pixelFormat() const {
        return extendedRange ? platform::PixelFormat::rgba64Premultiplied
                             : platform::PixelFormat::argb32Premultiplied;
    }
};

// Turns single-display pictures into the one image of a capture. Stateless; every operation
// makes its own bitmap and may run on any thread. Failures are VornError (internal_error).
namespace ImageCompositor {

// The part of a full display picture that the slice takes.
platform::Image crop(const platform::Image& displayImage, const DisplaySlice& slice);
// The slice pictures, in slice order, drawn into one canvas and sized to the plan's output.
// One picture of exactly the canvas size is passed through without a copy.
platform::Image render(const CompositePlan& plan, const std::vector<platform::Image>& sliceImages);
// Exactly that size; the same image when it already has it.
platform::Image resize(const platform::Image& image, const PixelSize& size);
// Shrunk to the maximum longer side; unchanged without a maximum of 1 or more.
platform::Image downscale(const platform::Image& image, std::optional<std::int64_t> maxDimension);

} // namespace ImageCompositor

} // namespace vorn
