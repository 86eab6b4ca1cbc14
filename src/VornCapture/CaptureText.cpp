#include "VornCapture/CaptureText.hpp"

#include <fmt/format.h>

#include <cmath>

namespace vorn::CaptureText {

std::string decimal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string text = fmt::format("{}", value);
    // fmt writes integral values without a point, and large or tiny ones with an exponent;
    // only the plain integral form needs the point zero.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

std::string describe(const ScreenRect& rect) {
    return "ScreenRect(x: " + decimal(rect.x) + ", y: " + decimal(rect.y) +
           ", width: " + decimal(rect.width) + ", height: " + decimal(rect.height) + ")";
}

} // namespace vorn::CaptureText
