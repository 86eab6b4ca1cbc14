#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>

namespace vorn::PixelRows {

// Copies `count` pixels of row y from column x as 8-bit red, green, blue and alpha with the
// colour premultiplied by alpha, whatever the image's layout: grey images give grey opaque
// pixels, 16-bit images their top bytes. The one place that knows every pixel layout, so that
// each pixel tool reads images the same way. The span lies inside the image.
void premultipliedRGBA(const platform::Image& image, int y, int x, int count, std::uint8_t* out);

} // namespace vorn::PixelRows
