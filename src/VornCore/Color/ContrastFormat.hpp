#pragma once

#include <array>
#include <string>

// How contrast figures are written for people. Ratio text never reads as passing a WCAG level
// that the exact ratio misses: 4.4999 is written 4.49, never 4.50.
namespace vorn::ContrastFormat {

// The WCAG levels that ratio text must never appear to reach when the exact ratio misses them.
inline constexpr std::array<double, 3> thresholds{3, 4.5, 7};

// Two decimals ("4.51"), rounded half away from zero unless that lifts the ratio onto a level
// it misses, in which case the decimals are cut instead.
std::string ratio(double ratio);

// ratio(_:) read back as a number, so a figure shown and a figure compared agree; the input
// itself when the text is not a number.
double ratioValue(double ratio);

// An APCA Lc value with one decimal; negative values carry U+2212 MINUS SIGN ("−45.3").
std::string lc(double lc);

} // namespace vorn::ContrastFormat
