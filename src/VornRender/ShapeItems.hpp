#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The drawers of the filled-and-stroked shapes and of the two freehand kinds.
ItemGeometry drawRectangle(const ItemDrawing& drawing);
ItemGeometry drawEllipse(const ItemDrawing& drawing);
ItemGeometry drawStar(const ItemDrawing& drawing);
ItemGeometry drawPolygon(const ItemDrawing& drawing);
ItemGeometry drawHighlighter(const ItemDrawing& drawing);
ItemGeometry drawPen(const ItemDrawing& drawing);

} // namespace vorn
