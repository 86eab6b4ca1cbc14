#include "VornRender/ArrowItems.hpp"

#include "VornDocument/Markup/ItemArrow.hpp"
#include "VornDocument/Markup/ItemLine.hpp"
#include "VornRender/ArrowGeometry.hpp"
#include "VornRender/ConnectorRouting.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace render;

namespace {

// How much further an end stays off its anchor so that its head does not touch it.
double headAllowance(ItemArrowHead head, double width) {
    switch (head) {
    case ItemArrowHead::filled:
        return 0.15 * width;
    case ItemArrowHead::dot:
        return std::max(1.5 * width, width / 2 + 3);
    default:
        return width / 2;
    }
}

// An anchored end whose own edge is `auto` or not given.
bool hasAutomaticAnchor(const Position& position) {
    const auto* anchored = std::get_if<Position::Anchored>(&position.value());
    return anchored && (!anchored->edge || *anchored->edge == AnchorEdge::automatic);
}

PixelPoint checkedPoint(PixelPoint point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    return point;
}

// The hole an end leaves in the curve test: its anchor frame, else a square of twice its gap.
PixelRect endHole(RenderSession& session, const Position& position, PixelPoint end, double gap) {
    if (const auto frame = session.geometry().anchorFrame(position);
        frame && (frame->width > 0 || frame->height > 0))
        return *frame;
    return {end.x - gap, end.y - gap, 2 * gap, 2 * gap};
}

ItemGeometry connectorGeometry(PixelPoint from, PixelPoint to,
                               std::optional<platform::Rect> bounds) {
    ItemGeometry geometry;
    geometry.points["from"] = from;
    geometry.points["to"] = to;
    geometry.rects["box"] = toPixelRect(spanned(toPoint(from), toPoint(to)));
    if (bounds) geometry.bounds = reportedBounds(*bounds);
    return geometry;
}

} // namespace

ItemGeometry drawArrow(const ItemDrawing& d) {
    const auto& arrow = d.payload<ItemArrow>();
    const ResolvedStyle& style = d.style.resolved;
    RenderSession& session = d.session;
    const double w = std::max(style.strokeWidth, 0.5);
    const double h = w / 2;
    const double base = std::max(h, 6 * session.styleScale);
    const double fromGap = base + headAllowance(arrow.startHead, w);
    const double toGap = base + headAllowance(arrow.endHead, w);
    const bool curved = arrow.path == ItemArrow::Path::curved;

    std::optional<PixelPoint> via;
    if (curved && arrow.control)
        via = checkedPoint(session.geometry().resolvePoint(*arrow.control, AnchorEdge::center));
    // A curve is never rerouted: it passes no routing half width.
    const auto ends = ConnectorRouting::segmentEnds(
        session, arrow.from, arrow.to, AnchorEdge::automatic, via, fromGap, toGap,
        curved ? std::nullopt : std::optional<double>(h));
    std::optional<PixelPoint> control;
    if (curved) {
        const double dx = ends.to.x - ends.from.x, dy = ends.to.y - ends.from.y;
        // Without a control point the curve bulges a quarter of the chord to the left.
        control = via ? *via
                      : PixelPoint{(ends.from.x + ends.to.x) / 2 + dy / 4,
                                   (ends.from.y + ends.to.y) / 2 - dx / 4};
    }
    if (!curved && d.paint && ends.crosses)
        ConnectorRouting::warnSegmentCrossesText(session, "arrow");
    if (curved && (hasAutomaticAnchor(arrow.from) || hasAutomaticAnchor(arrow.to))) {
        const std::vector<PixelRect> holes{endHole(session, arrow.from, ends.from, fromGap),
                                           endHole(session, arrow.to, ends.to, toGap)};
        const bool crosses =
            ConnectorRouting::curveCrossesText(session, ends.from, *control, ends.to, h, holes);
        if (d.paint && crosses) ConnectorRouting::warnSegmentCrossesText(session, "curved arrow");
    }

    const platform::AffineTransform turn =
        segmentTurn(arrow.rotation, toPoint(ends.from), toPoint(ends.to));
    const ArrowGeometry shape(turn.apply(toPoint(ends.from)), turn.apply(toPoint(ends.to)),
                              control ? std::optional(turn.apply(toPoint(*control))) : std::nullopt,
                              arrow.startHead, arrow.endHead, w);
    ItemGeometry geometry = connectorGeometry(ends.from, ends.to, shape.bounds);
    if (control) geometry.points["control"] = *control;
    if (!d.paint) return geometry;

    session.withItemLayer(style, shape.bounds, platform::BlendMode::normal, [&] {
        auto& ctx = session.ctx;
        session.setStroke(style, w, style.color, true);
        session.strokeFitted(shape.shaft, style, w);
        if (!shape.outline.isEmpty()) {
            ctx.setLineCap(platform::LineCap::round);
            ctx.setLineWidth(w);
            ctx.setStrokeColor(sRGB(style.color));
            ctx.setLineDash({});
            ctx.strokePath(shape.outline);
        }
        if (!shape.fill.isEmpty()) {
            ctx.setFillColor(sRGB(style.color));
            ctx.fillPath(shape.fill, platform::FillRule::winding);
            // A thin stroke softens the corners of the filled heads.
            ctx.setLineDash({});
            ctx.setStrokeColor(sRGB(style.color));
            ctx.setLineWidth(0.3 * w);
            ctx.setLineJoin(platform::LineJoin::round);
            ctx.strokePath(shape.fill);
        }
    });
    return geometry;
}

ItemGeometry drawLine(const ItemDrawing& d) {
    const auto& line = d.payload<ItemLine>();
    const ResolvedStyle& style = d.style.resolved;
    RenderSession& session = d.session;
    const double w = std::max(style.strokeWidth, 0.5);
    const double h = w / 2;
    const double gap = h + std::max(h, 6 * session.styleScale);
    // An anchored end without an edge lands on its anchor's centre; only explicit `auto` ends
    // stop short and are rerouted.
    const auto ends = ConnectorRouting::segmentEnds(session, line.from, line.to, AnchorEdge::center,
                                                    std::nullopt, gap, gap, h);
    if (d.paint && ends.crosses) ConnectorRouting::warnSegmentCrossesText(session, "line");
    const platform::AffineTransform turn =
        segmentTurn(line.rotation, toPoint(ends.from), toPoint(ends.to));
    const platform::Point a = turn.apply(toPoint(ends.from)), b = turn.apply(toPoint(ends.to));
    const platform::Rect bounds = outset(spanned(a, b), w / 2);
    ItemGeometry geometry = connectorGeometry(ends.from, ends.to, bounds);
    if (!d.paint) return geometry;
    session.withItemLayer(style, bounds, platform::BlendMode::normal, [&] {
        session.setStroke(style, w, style.color, true);
        platform::Path path;
        path.moveTo(a);
        path.lineTo(b);
        session.strokeFitted(path, style, w);
    });
    return geometry;
}

} // namespace vorn
