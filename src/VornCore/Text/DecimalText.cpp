#include "VornCore/Text/DecimalText.hpp"

#include <fmt/format.h>

#include <cmath>

namespace vorn {

std::string shortestDecimal(double value) {
    // fmt writes a nan with its sign bit, which no reader of a message cares about.
    if (std::isnan(value)) return "nan";
    std::string text = fmt::format("{}", value);
    // fmt leaves the point off whole numbers only; an exponent or "inf" already reads as a
    // floating-point number.
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

} // namespace vorn
