#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// Words at a point, on a pill when the style has a background.
ItemGeometry drawText(const ItemDrawing& drawing);

} // namespace vorn
