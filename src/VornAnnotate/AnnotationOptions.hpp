#pragma once

#include "VornCore/Geometry/AxisFactors.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornVision/Text/TextRecognitionOptions.hpp"

#include <cstdint>
#include <optional>

namespace vorn {

// How one annotate call delivers its result. A plain value; the annotate call refuses a
// maxDimension below 16, a quality outside 0...1, a format this system cannot write and spec
// pixel factors that are not positive and finite.
struct AnnotationOptions {
    std::optional<std::int64_t>
        maxDimension{}; // longer side of the delivered image; absent: full size
    ImageFormat format = ImageFormat::png;
    double quality = 0.9;
    bool allowUnappliedRedactions = false;
    TextRecognitionOptions recognition{};
    bool isScreenCapture = false;
    AxisFactors specPixelFactors = AxisFactors::identity; // spec pixels to input pixels

    bool operator==(const AnnotationOptions&) const = default;
};

} // namespace vorn
