#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The drawers of the two connector kinds.
ItemGeometry drawArrow(const ItemDrawing& drawing);
ItemGeometry drawLine(const ItemDrawing& drawing);

} // namespace vorn
