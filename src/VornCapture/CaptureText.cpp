#include "VornCapture/CaptureText.hpp"

#include "VornCore/Text/DecimalText.hpp"

namespace vorn::CaptureText {

std::string describe(const ScreenRect& rect) {
    return "ScreenRect(x: " + shortestDecimal(rect.x) + ", y: " + shortestDecimal(rect.y) +
           ", width: " + shortestDecimal(rect.width) + ", height: " + shortestDecimal(rect.height) +
           ")";
}

} // namespace vorn::CaptureText
