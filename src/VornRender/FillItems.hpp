#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// A flood fill: the area a paint bucket would cover from the item's seed, searched in the
// picture as it looks at the fill's place in the drawing order (redactions burned in, the
// items below drawn), painted in the style's fill colour (else its colour). Reports the seed
// as "at" and the filled bounds as "effect".
ItemGeometry drawFill(const ItemDrawing& drawing);

} // namespace vorn
