#pragma once

#include "VornCore/Geometry/PixelRange.hpp"

#include <optional>

namespace vorn {

class LumaPlane;

// Notices that between two frames the page changed its layout below some row (content
// inserted, collapsed or reflowed) although the rows above scrolled as expected, so that the
// rows below it are taken again from the newer frame.
namespace ScrollLayoutShift {

// The previous frame's row, 12 rows above the first that stopped moving with the scroll;
// nothing when the rows moved together or there is too little to judge.
std::optional<int> splitRow(const LumaPlane& previous, const LumaPlane& current, int offset,
                            PixelRange rows, PixelRange columns);

} // namespace ScrollLayoutShift

} // namespace vorn
