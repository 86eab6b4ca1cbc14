#pragma once

#include "Platform/Image/Image.hpp"

#include <optional>

namespace vorn {

// Swaps the rows and columns of a bitmap, so that sideways scrolling can be stitched as
// vertical scrolling and the result turned back. Stateless; any thread may call it.
namespace ImageTransposer {

// The image whose pixel (x, y) is the source's pixel (y, x), in the source's format and colour
// space, bytes copied unchanged (transposing twice gives the source back). Nothing for a source
// without pixels in either direction.
std::optional<platform::Image> transpose(const platform::Image& image);

} // namespace ImageTransposer

} // namespace vorn
