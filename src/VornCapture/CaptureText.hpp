#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <string>

// How capture messages write numbers and rectangles.
namespace vorn::CaptureText {

// The shortest decimal that reads back as the same number, whole numbers with ".0" (1280.0,
// 0.5, -3.0); inf, -inf and nan for the non-finite.
std::string decimal(double value);
// ScreenRect(x: 0.0, y: 25.0, width: 800.0, height: 600.0)
std::string describe(const ScreenRect& rect);

} // namespace vorn::CaptureText
