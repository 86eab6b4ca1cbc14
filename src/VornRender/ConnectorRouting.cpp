#include "VornRender/ConnectorRouting.hpp"

#include "VornRender/AutoPlacement.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {

using namespace render;

namespace {

bool isAutomatic(const Position& position, AnchorEdge defaultEdge) {
    return !position.pixelPoint() && position.isAuto(defaultEdge);
}

PixelPoint checked(PixelPoint point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    return point;
}

std::optional<PixelRect> usable(const std::optional<PixelRect>& rect) {
    if (!rect || AutoPlacement::isNull(*rect)) return std::nullopt;
    return rect;
}

PixelRect zeroAt(PixelPoint point) { return {point.x, point.y, 0, 0}; }

bool blocked(const std::vector<PixelPoint>& outline, const std::vector<PixelRect>& obstacles) {
    return std::any_of(obstacles.begin(), obstacles.end(), [&](const PixelRect& obstacle) {
        return AutoPlacement::convexPolygon(outline, obstacle, 0.5);
    });
}

std::vector<PixelRect> textAndBodies(RenderSession& session) {
    std::vector<PixelRect> all = session.geometry().textObstacles();
    all.insert(all.end(), session.geometry().placedBodies().begin(),
               session.geometry().placedBodies().end());
    return all;
}

struct End {
    const Position& position;
    bool automatic;
    std::optional<PixelRect>
        frame; // the anchor frame of an automatic end, the point of a fixed one
    PixelPoint point;
    double gap;
};

// Moves one automatic end to a clear side of its target when its path to the other end is
// blocked; returns whether it still crosses.
bool reroute(RenderSession& session, End& end, const End& other, double halfWidth) {
    const PixelPoint q = other.point;
    const PixelRect hole =
        other.frame && (other.frame->width > 0 || other.frame->height > 0)
            ? *other.frame
            : PixelRect{q.x - other.gap, q.y - other.gap, 2 * other.gap, 2 * other.gap};
    if (!end.frame || AutoPlacement::isNull(*end.frame)) return false;
    const PixelRect frame = *end.frame;
    const PixelRect region = toPixelRect(
        joined(spanned(toPoint(end.point), toPoint(q)), outset(toRect(frame), 1 + end.gap)));
    std::vector<PixelRect> obstacles =
        AutoPlacement::obstacles(textAndBodies(session), region, {frame, hole});
    if (obstacles.empty()) return false;
    // A path that enters the target through its far side is blocked by the target itself.
    if (frame.width > 0.5 && frame.height > 0.5) obstacles.push_back(frame);

    const auto offset = anchorOffset(end.position);
    const auto fit = session.geometry().fitBounds();
    std::vector<PixelPoint> candidates;
    for (PixelPoint c : AutoPlacement::edgeCandidates(frame, end.gap)) {
        if (offset) c = {c.x + offset->x, c.y + offset->y};
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        if (fit) {
            const PixelRect inside = fit->outset(0.5);
            if (!(c.x >= inside.minX() && c.x < inside.maxX() && c.y >= inside.minY() &&
                  c.y < inside.maxY()))
                continue;
        }
        candidates.push_back(c);
    }
    if (!blocked(AutoPlacement::strokeOutline(end.point, q, halfWidth), obstacles)) return false;

    std::optional<PixelPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const PixelPoint& c : candidates) {
        if (blocked(AutoPlacement::strokeOutline(q, c, halfWidth), obstacles)) continue;
        const double d = distance(toPoint(c), toPoint(q));
        // Near-ties keep the earlier candidate.
        if (!best || d < bestDistance - 0.01) {
            best = c;
            bestDistance = d;
        }
    }
    if (!best) return true;
    end.point = *best;
    return false;
}

} // namespace

ConnectorRouting::Ends ConnectorRouting::segmentEnds(RenderSession& session, const Position& from,
                                                     const Position& to, AnchorEdge defaultEdge,
                                                     const std::optional<PixelPoint>& via,
                                                     double fromGap, double toGap,
                                                     std::optional<double> routingHalfWidth) {
    End a{from, isAutomatic(from, defaultEdge), std::nullopt, {}, fromGap};
    End b{to, isAutomatic(to, defaultEdge), std::nullopt, {}, toGap};
    const auto resolveFixed = [&](End& end) {
        end.point = checked(session.geometry().resolvePoint(end.position, defaultEdge));
        end.frame = zeroAt(end.point);
    };
    const auto resolveAutomatic = [&](End& end, const std::optional<PixelRect>& otherFrame) {
        const std::optional<PixelRect> target =
            via ? std::optional<PixelRect>(zeroAt(*via)) : otherFrame;
        end.point = checked(
            session.geometry().resolvePoint(end.position, defaultEdge, usable(target), end.gap));
    };
    if (a.automatic && b.automatic) {
        a.frame = session.geometry().anchorFrame(from);
        b.frame = session.geometry().anchorFrame(to);
        resolveAutomatic(a, b.frame);
        resolveAutomatic(b, a.frame);
    } else if (a.automatic) {
        resolveFixed(b);
        a.frame = session.geometry().anchorFrame(from);
        resolveAutomatic(a, b.frame);
    } else if (b.automatic) {
        resolveFixed(a);
        b.frame = session.geometry().anchorFrame(to);
        resolveAutomatic(b, a.frame);
    } else {
        resolveFixed(a);
        resolveFixed(b);
    }
    if ((!a.automatic && !b.automatic) || via || !routingHalfWidth)
        return {a.point, b.point, false};

    bool crosses = false;
    if (b.automatic && b.frame) crosses = reroute(session, b, a, *routingHalfWidth);
    if (a.automatic && a.frame) crosses = reroute(session, a, b, *routingHalfWidth);
    return {a.point, b.point, crosses};
}

bool ConnectorRouting::curveCrossesText(RenderSession& session, PixelPoint from, PixelPoint control,
                                        PixelPoint to, double halfWidth,
                                        const std::vector<PixelRect>& holes) {
    const double length =
        distance(toPoint(from), toPoint(control)) + distance(toPoint(control), toPoint(to));
    const int steps = std::isfinite(length) ? std::clamp(int(std::ceil(length / 12)), 8, 400) : 400;
    std::vector<PixelPoint> samples;
    samples.reserve(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        const double t = double(k) / steps, u = 1 - t;
        samples.push_back({u * u * from.x + 2 * t * u * control.x + t * t * to.x,
                           u * u * from.y + 2 * t * u * control.y + t * t * to.y});
    }
    double minX = samples[0].x, maxX = minX, minY = samples[0].y, maxY = minY;
    for (const PixelPoint& s : samples) {
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    const PixelRect region = PixelRect{minX, minY, maxX - minX, maxY - minY}.outset(halfWidth + 1);
    std::vector<PixelRect> excluded = holes;
    for (const PixelRect& body : session.geometry().placedBodies()) {
        const platform::Rect r = toRect(body);
        const auto holds = [&](PixelPoint p) {
            return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
        };
        if (holds(from) || holds(to)) excluded.push_back(body);
    }
    const auto obstacles = AutoPlacement::obstacles(textAndBodies(session), region, excluded);
    if (obstacles.empty()) return false;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const PixelPoint p = samples[i], q = samples[i + 1];
        const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        const PixelPoint n = len < 1e-6 ? PixelPoint{halfWidth, 0}
                                        : PixelPoint{-dy / len * halfWidth, dx / len * halfWidth};
        const std::vector<PixelPoint> quad{{p.x + n.x, p.y + n.y},
                                           {q.x + n.x, q.y + n.y},
                                           {q.x - n.x, q.y - n.y},
                                           {p.x - n.x, p.y - n.y}};
        if (blocked(quad, obstacles)) return true;
    }
    return false;
}

void ConnectorRouting::warnSegmentCrossesText(RenderSession& session, const std::string& kind) {
    const std::string message =
        kind == "curved arrow"
            ? "the curved arrow crosses other text or a bubble on its way to its target (a curve "
              "is "
              "not rerouted); move 'from' or 'control' so the curve runs through empty space, or "
              "use "
              "a straight arrow, which is routed around text"
            : "the " + kind +
                  " crosses other text or a bubble on its way to its target, and no side of the "
                  "target has a clear path; move the other end so nothing is in between";
    session.warn(std::string(RenderWarning::Code::itemOverlapsText),
                 session.geometry().currentItemID(), message);
}

} // namespace vorn
