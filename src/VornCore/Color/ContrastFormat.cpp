#include "VornCore/Color/ContrastFormat.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace vorn::ContrastFormat {

std::string ratio(double ratio) {
    double shown = std::round(ratio * 100) / 100;
    for (const double threshold : thresholds) {
        if (ratio < threshold && shown >= threshold) {
            shown = std::floor(ratio * 100) / 100;
            break;
        }
    }
    // fmt, not printf: the decimal separator must not follow the user's locale.
    return fmt::format("{:.2f}", shown);
}

double ratioValue(double ratio) {
    const std::string text = ContrastFormat::ratio(ratio);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return ratio;
    return value;
}

std::string lc(double lc) {
    const std::string magnitude = fmt::format("{:.1f}", std::fabs(lc));
    return lc < 0 ? "\u2212" + magnitude : magnitude;
}

} // namespace vorn::ContrastFormat
