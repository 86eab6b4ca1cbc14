#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/AnchorEdge.hpp"

#include <vector>

namespace vorn {

// The centres beside a rectangle at the distance: one for a side or corner edge; left, right,
// top and bottom, in that order, for `center` and `auto`. Corners lie d/√2 out on both axes.
std::vector<PixelPoint> besideCenters(const PixelRect& rect, AnchorEdge edge, double distance);

} // namespace vorn
