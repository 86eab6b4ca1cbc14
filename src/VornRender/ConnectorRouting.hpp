#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/AnchorEdge.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

class RenderSession;

// Where a connector (arrow or line) really starts and ends. Operations over one render
// session: they read its resolver, text obstacles, placed bodies and fit bounds.
namespace ConnectorRouting {

struct Ends {
    PixelPoint from;
    PixelPoint to;
    bool crosses = false; // the straight path runs through text and no side of the target is clear

    bool operator==(const Ends&) const = default;
};

// Resolves both ends. An `auto` end stops its gap short of the side of its anchor that faces
// the other end (or `via`); with a routing half width and no `via`, an `auto` end whose path
// is blocked by text or a placed body moves to the nearest clear side or corner of its target.
// Throws anchor_not_resolved without a resolver, "point is not finite", or the resolver's errors.
Ends segmentEnds(RenderSession& session, const Position& from, const Position& to,
                 AnchorEdge defaultEdge, const std::optional<PixelPoint>& via, double fromGap,
                 double toGap, std::optional<double> routingHalfWidth);

// Whether the quadratic curve, stroked with the half width, overlaps text or a placed body by
// more than half a pixel, not counting what lies in the holes or in bodies holding an end.
bool curveCrossesText(RenderSession& session, PixelPoint from, PixelPoint control, PixelPoint to,
                      double halfWidth, const std::vector<PixelRect>& holes);

// Adds the "item_overlaps_text" warning for the current item; `kind` is "arrow", "line" or
// "curved arrow".
void warnSegmentCrossesText(RenderSession& session, const std::string& kind);

} // namespace ConnectorRouting

} // namespace vorn
