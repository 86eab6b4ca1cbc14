#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/AxisFactors.hpp"
#include "VornCore/Geometry/PixelSize.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace vorn {

// An image reduced to fit a size limit, with how much it was reduced, so that callers can map
// coordinates between the delivered image and the original. A plain value.
struct DownscaleResult {
    platform::Image image; // the input itself when nothing had to change
    double scale = 1;      // points-to-pixels scale of `image`: the given scale × factor
    double factor = 1;     // delivered longer side ÷ input longer side; exactly 1 when unchanged
    double factorX = 1;    // delivered width ÷ input width
    double factorY = 1;    // delivered height ÷ input height

    // A missing per-axis factor takes the value of `factor`.
    DownscaleResult(platform::Image image, double scale, double factor,
                    std::optional<double> factorX = std::nullopt,
                    std::optional<double> factorY = std::nullopt);

    PixelSize pixelSize() const { return {image.width(), image.height()}; }
    bool didResize() const { return factor != 1; }
    AxisFactors axisFactors() const { return {factorX, factorY}; }
};

// Reduces images so that their longer side is at most a given number of pixels, never
// enlarging them. Stateless: every operation may run on any thread, several at once.
class ImageDownscaler {
public:
    ImageDownscaler() = delete;

    // The size that fits within maxDimension on its longer side, keeping the aspect ratio
    // (sides rounded half away from zero, at least 1). A maxDimension of 0 or less, or one the
    // size already fits, gives the size unchanged.
    static PixelSize fittedSize(PixelSize size, std::int64_t maxDimension);

    // The image reduced to fittedSize, resampled at high quality in its own pixel format, or
    // the image itself when it already fits. Throws VornError: invalid_argument for a
    // maxDimension below 1 or a scale that is not positive and finite, internal_error when no
    // bitmap could be made or drawn.
    static DownscaleResult downscale(const platform::Image& image, std::int64_t maxDimension,
                                     double scale);

    // (to.width ÷ from.width, to.height ÷ from.height); (1, 1) when `from` has a side of 0 or less.
    static std::pair<double, double> axisFactors(PixelSize from, PixelSize to);
};

} // namespace vorn
