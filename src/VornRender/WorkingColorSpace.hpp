#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Image/Image.hpp"

namespace vorn {

// The colour space a render bitmap is made in for a given picture. The drawing layer makes
// bitmaps in sRGB and Display P3 only, so a Display P3 picture keeps its space and everything
// else (no space, grey, other RGB spaces) is drawn in sRGB. Never fails; any thread.
class WorkingColorSpace {
public:
    WorkingColorSpace() = delete;

    static platform::ColorSpaceName forImage(const platform::Image& image);
    // The image tag of a working space.
    static platform::ColorSpace tag(platform::ColorSpaceName space);
};

} // namespace vorn
