#pragma once

#include "VornCore/Geometry/ScreenPoint.hpp"

#include <asio/awaitable.hpp>

#include <optional>

// How far the scroll area under a screen point is scrolled, from 0 to 1: the nearest scroll bar
// of the wanted direction on the element under the point or up to 15 of its ancestors. Reads
// run one at a time on a serial strand of the shared work pool; they never fail or log, every
// failure is an absent answer.
namespace vorn::AXScrollPositionReader {

asio::awaitable<std::optional<double>> verticalPosition(ScreenPoint point);
asio::awaitable<std::optional<double>> horizontalPosition(ScreenPoint point);

// A scroll bar's value within its range as 0...1; none for an empty range or a value that is
// not finite.
std::optional<double> fraction(double current, double minimum, double maximum);

} // namespace vorn::AXScrollPositionReader
