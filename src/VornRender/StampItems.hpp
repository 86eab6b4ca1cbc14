#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The drawer of stamp items: a library stamp or an emoji in a square box.
ItemGeometry drawStamp(const ItemDrawing& drawing);

} // namespace vorn
