#pragma once

#include "VornRender/ItemDrawing.hpp"

namespace vorn {

// The items that change the picture under them rather than draw over it. They read the
// session's visible source, so none of them ever shows what a redaction hides.
ItemGeometry drawBlur(const ItemDrawing& drawing);
ItemGeometry drawPixelate(const ItemDrawing& drawing);
ItemGeometry drawRedact(const ItemDrawing& drawing);
// The first spotlight of a render dims around every spotlight at once; later ones only measure.
ItemGeometry drawSpotlight(const ItemDrawing& drawing);
ItemGeometry drawMagnifier(const ItemDrawing& drawing);
ItemGeometry drawImageItem(const ItemDrawing& drawing);

} // namespace vorn
