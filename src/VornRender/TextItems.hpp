#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The drawers of the text-bearing kinds that place themselves.
ItemGeometry drawText(const ItemDrawing& drawing);
ItemGeometry drawStep(const ItemDrawing& drawing);

} // namespace vorn
