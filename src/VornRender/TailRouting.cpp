#include "VornRender/TailRouting.hpp"

#include "VornRender/AutoPlacement.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {

using namespace render;

namespace {

bool holds(const platform::Rect& r, platform::Point p) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// The base centre along the chosen side, clamped clear of the rounded corners.
double alongCenter(double target, double start, double end, double radius, double width) {
    const double lo = start + radius + width / 2, hi = end - radius - width / 2;
    if (lo > hi) return (start + end) / 2;
    return std::clamp(target, lo, hi);
}

bool blocked(const std::vector<PixelPoint>& outline, const std::vector<PixelRect>& obstacles) {
    return std::any_of(obstacles.begin(), obstacles.end(), [&](const PixelRect& obstacle) {
        return AutoPlacement::convexPolygon(outline, obstacle, 0.5);
    });
}

} // namespace

std::optional<CalloutTail::Base> CalloutTail::base(const platform::Rect& bubble, double radius,
                                                   platform::Point target, double baseWidth) {
    if (!(bubble.width > 0 && bubble.height > 0) || holds(bubble, target)) return std::nullopt;
    const double u = (target.y - bubble.midY()) / (bubble.height / 2);
    const double t = (target.x - bubble.midX()) / (bubble.width / 2);
    const bool horizontalSide = std::abs(u) >= std::abs(t); // ties leave through top or bottom
    const double sideLength = horizontalSide ? bubble.width : bubble.height;
    double usable = sideLength - 2 * radius - 2;
    if (usable < 0.3 * sideLength) usable = 0.3 * sideLength;
    const double r = std::min(radius, sideLength / 2);

    Base b;
    b.width = std::min(usable, baseWidth);
    const auto place = [&] {
        if (horizontalSide) {
            b.center = {alongCenter(target.x, bubble.minX(), bubble.maxX(), r, b.width),
                        u > 0 ? bubble.maxY() - 1 : bubble.minY() + 1};
            b.along = {1, 0};
        } else {
            b.center = {t > 0 ? bubble.maxX() - 1 : bubble.minX() + 1,
                        alongCenter(target.y, bubble.minY(), bubble.maxY(), r, b.width)};
            b.along = {0, 1};
        }
    };
    place();
    const double d = distance(b.center, target);
    if (d == 0) return std::nullopt;
    const double across = horizontalSide ? target.y - b.center.y : target.x - b.center.x;
    const double squareness = std::abs(across) / d;
    // An oblique tail gets a wider base so that it does not look pinched.
    if (squareness < 0.999) {
        b.width = std::min(usable, baseWidth / std::max(squareness, 0.4));
        place();
    }
    return b;
}

std::optional<platform::Path> CalloutTail::path(const platform::Rect& bubble, double radius,
                                                platform::Point target, double baseWidth,
                                                double tipWidth) {
    const auto b = base(bubble, radius, target, baseWidth);
    if (!b) return std::nullopt;
    const platform::Point a{b->center.x - b->along.x * b->width / 2,
                            b->center.y - b->along.y * b->width / 2};
    const platform::Point z{b->center.x + b->along.x * b->width / 2,
                            b->center.y + b->along.y * b->width / 2};
    const double tw = std::min(b->width / 3, tipWidth);
    const double d = distance(b->center, target);
    platform::Path wedge;
    wedge.moveTo(a);
    if (tw > 0 && d > 1e-9) {
        const platform::Point dir{(target.x - b->center.x) / d, (target.y - b->center.y) / d};
        const platform::Point n{-dir.y * tw / 2, dir.x * tw / 2};
        platform::Point first{target.x + n.x, target.y + n.y},
            second{target.x - n.x, target.y - n.y};
        if (distance(second, a) < distance(first, a)) std::swap(first, second);
        wedge.lineTo(first);
        wedge.lineTo(second);
    } else {
        wedge.lineTo(target);
    }
    wedge.lineTo(z);
    wedge.closeSubpath();
    return wedge;
}

double TailRouting::distance(PixelPoint point, const PixelRect& rect) {
    const double dx = std::max({0.0, rect.minX() - point.x, point.x - rect.maxX()});
    const double dy = std::max({0.0, rect.minY() - point.y, point.y - rect.maxY()});
    return std::hypot(dx, dy);
}

TailRouting::Route TailRouting::routedAutoTip(RenderSession& session, PixelPoint preferred,
                                              const PixelRect& target, double gap,
                                              const std::optional<PixelPoint>& offset,
                                              const std::vector<PixelRect>& holes,
                                              const PixelRect& region, const TailLength& length,
                                              const TailShape& shape) {
    if (AutoPlacement::isNull(target) || !std::isfinite(target.minX()) ||
        !std::isfinite(target.minY()))
        return {preferred, false};
    const PixelRect area = toPixelRect(joined(toRect(region), toRect(target.outset(1 + gap))));
    std::vector<PixelRect> all = session.geometry().textObstacles();
    all.insert(all.end(), session.geometry().placedBodies().begin(),
               session.geometry().placedBodies().end());
    if (all.empty()) return {preferred, false};
    std::vector<PixelRect> excluding{target};
    excluding.insert(excluding.end(), holes.begin(), holes.end());
    std::vector<PixelRect> obstacles = AutoPlacement::obstacles(all, area, excluding);
    if (obstacles.empty()) return {preferred, false};
    // The tail may end at the target but must not run across it.
    if (target.width > 0.5 && target.height > 0.5) obstacles.push_back(target);

    const auto fit = session.geometry().fitBounds();
    std::vector<PixelPoint> candidates;
    for (PixelPoint c : AutoPlacement::edgeCandidates(target, gap)) {
        if (offset) c = {c.x + offset->x, c.y + offset->y};
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        if (fit && !holds(toRect(fit->outset(0.5)), toPoint(c))) continue;
        candidates.push_back(c);
    }

    const auto preferredOutline = shape(preferred);
    if (preferredOutline && !blocked(*preferredOutline, obstacles)) return {preferred, false};

    std::optional<PixelPoint> best;
    double bestLength = std::numeric_limits<double>::infinity();
    for (const PixelPoint& c : candidates) {
        const auto outline = shape(c);
        if (!outline || blocked(*outline, obstacles)) continue;
        const double l = length(c);
        // Near-ties keep the earlier candidate.
        if (!best || l < bestLength - 0.01) {
            best = c;
            bestLength = l;
        }
    }
    if (best) return {*best, false};
    return {preferred, preferredOutline.has_value()};
}

} // namespace vorn
