#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <string>

// How capture messages write numbers and rectangles.
namespace vorn::CaptureText {

// ScreenRect(x: 0.0, y: 25.0, width: 800.0, height: 600.0)
std::string describe(const ScreenRect& rect);

} // namespace vorn::CaptureText
