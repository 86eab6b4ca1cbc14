#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The numbered badge beside the text it numbers, with an optional leader to a target point.
ItemGeometry drawStep(const ItemDrawing& drawing);

} // namespace vorn
