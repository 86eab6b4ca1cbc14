#pragma once

#include "Platform/Image/ImageOperations.hpp"

#include <cairo.h>

namespace vorn::platform {

// Cairo's sampling filter for an interpolation quality; the image operations and the drawing
// contexts scale pictures alike.
cairo_filter_t cairoFilter(InterpolationQuality quality);

} // namespace vorn::platform
