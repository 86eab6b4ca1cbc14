#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <optional>
#include <vector>

namespace vorn {

class RenderSession;

// The colours of a callout's leader line, which must stay visible over whatever it crosses:
// its own colour from the bubble's, and a casing under it when the backdrop swallows it.
namespace LeaderLine {

// The casing over a pale backdrop (#1C1C1E); over a dark one the casing is white.
inline constexpr RGBAColor darkCasing{28, 28, 30, 255};

// The fill's colour when it is solid enough and not too close to white, else the border's;
// always opaque.
RGBAColor color(const RGBAColor& fill, const RGBAColor& border);
// Every `step` along the line from `from` (the end excluded when not on a step): the point and
// the two points `side` away on either side, unless the point lies in `skip`.
std::vector<platform::Point> samplePoints(platform::Point from, platform::Point to, double side,
                                          double step, const PixelRect& skip);
// The casing the line needs over the sampled backdrop, or none when enough of it contrasts.
std::optional<RGBAColor> casing(const RGBAColor& line, const std::vector<RGBAColor>& samples);

// The backdrop under the points that lie in the crop and the image: the session's sample
// source flattened onto white, opaque, grouped by 256-pixel tiles in ascending tile order.
std::vector<RGBAColor> backdropColors(RenderSession& session,
                                      const std::vector<platform::Point>& points);

} // namespace LeaderLine

} // namespace vorn
