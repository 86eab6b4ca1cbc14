#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Graphics/Path.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace vorn {

class RenderSession;

// Where a callout's tail leaves its bubble and the wedge it draws. Image pixels, top-left
// origin. Pure functions: any thread.
namespace CalloutTail {

struct Base {
    platform::Point center; // one pixel inside the bubble side facing the target
    platform::Point along;  // unit direction along that side
    double width = 0;
};

// None when the target lies inside the bubble, the bubble has no area, or the target sits
// exactly on the base centre.
std::optional<Base> base(const platform::Rect& bubble, double radius, platform::Point target,
                         double baseWidth);
// The closed wedge from the base to a flat tip at the target; none without a base.
std::optional<platform::Path> path(const platform::Rect& bubble, double radius,
                                   platform::Point target, double baseWidth, double tipWidth);

} // namespace CalloutTail

// Steering automatic tails around the text of the picture and the bodies placed before them.
namespace TailRouting {

struct Route {
    PixelPoint point;
    bool crosses = false; // the preferred tail is blocked and no side of the target is clear
    bool operator==(const Route&) const = default;
};

using TailLength = std::function<double(PixelPoint)>;
using TailShape = std::function<std::optional<std::vector<PixelPoint>>(PixelPoint)>;

// The tip to draw to: the preferred one when its tail is clear, else the clear side or corner
// of the target (each `gap` outside it, plus the offset) whose tail is shortest. Reads the
// session's text obstacles, placed bodies and fit bounds; never fails.
Route routedAutoTip(RenderSession& session, PixelPoint preferred, const PixelRect& target,
                    double gap, const std::optional<PixelPoint>& offset,
                    const std::vector<PixelRect>& holes, const PixelRect& region,
                    const TailLength& length, const TailShape& shape);

// From a point to a rectangle; 0 inside or on it.
double distance(PixelPoint point, const PixelRect& rect);

} // namespace TailRouting

} // namespace vorn
