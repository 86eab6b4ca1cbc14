#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The drawer of callouts: a rounded bubble of words placed off its target and other text, with
// a wedge or leader-line tail routed to the target.
ItemGeometry drawCallout(const ItemDrawing& drawing);

} // namespace vorn
