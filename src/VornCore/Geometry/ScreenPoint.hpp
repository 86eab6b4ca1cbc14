#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// A global desktop position in points: origin at the top-left corner of the primary display,
// y growing downwards, negative left of or above it. Stored exactly as given.
struct ScreenPoint {
    double x = 0;
    double y = 0;

    static const ScreenPoint zero;

    bool operator==(const ScreenPoint&) const = default;

    // AppKit's screen space puts the origin at the bottom-left of the primary display with y
    // upwards; both directions of the flip need the primary display's height in points. The
    // AppKit point travels as a ScreenPoint holding AppKit coordinates.
    static ScreenPoint fromAppKitPoint(const ScreenPoint& appKitPoint, double primaryDisplayHeight);
    ScreenPoint appKitPoint(double primaryDisplayHeight) const;

    nlohmann::ordered_json toJSON() const;
    static ScreenPoint fromJSON(const JSONReader& in);
};

inline constexpr ScreenPoint ScreenPoint::zero{0, 0};

} // namespace vorn

template <>
struct std::hash<vorn::ScreenPoint> {
    std::size_t operator()(const vorn::ScreenPoint& point) const noexcept;
};
