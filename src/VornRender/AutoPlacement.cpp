#include "VornRender/AutoPlacement.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorn {

namespace {

constexpr double fitTolerance = 0.01;
constexpr double overlapTolerance = 2;

PixelRect moved(const PixelRect& rect, const AutoPlacement::Move& move) {
    const PixelRect s = AutoPlacement::standardized(rect);
    return {s.x + move.dx, s.y + move.dy, s.width, s.height};
}

bool overlapsBeyondTolerance(const PixelRect& a, const PixelRect& b) {
    const auto common = AutoPlacement::intersection(a, b);
    return common && common->width > overlapTolerance && common->height > overlapTolerance;
}

} // namespace

bool AutoPlacement::isNull(const PixelRect& rect) {
    return !std::isfinite(rect.x) || !std::isfinite(rect.y) || std::isnan(rect.width) ||
           std::isnan(rect.height);
}

PixelRect AutoPlacement::standardized(const PixelRect& rect) {
    return {rect.minX(), rect.minY(), std::abs(rect.width), std::abs(rect.height)};
}

std::optional<PixelRect> AutoPlacement::intersection(const PixelRect& a, const PixelRect& b) {
    if (isNull(a) || isNull(b)) return std::nullopt;
    const double left = std::max(a.minX(), b.minX());
    const double right = std::min(a.maxX(), b.maxX());
    const double top = std::max(a.minY(), b.minY());
    const double bottom = std::min(a.maxY(), b.maxY());
    if (right < left || bottom < top) return std::nullopt;
    return PixelRect{left, top, right - left, bottom - top};
}

bool AutoPlacement::intersects(const PixelRect& a, const PixelRect& b) {
    return intersection(a, b).has_value();
}

AutoPlacement::Fit AutoPlacement::fit(const PixelRect& rect, const PixelRect& bounds) {
    if (isNull(rect) || isNull(bounds) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return {};
    Fit result;
    const double width = std::abs(rect.width), height = std::abs(rect.height);
    const double boundsWidth = std::abs(bounds.width), boundsHeight = std::abs(bounds.height);
    const bool tooWide = width > boundsWidth + fitTolerance;
    const bool tooTall = height > boundsHeight + fitTolerance;
    if (tooWide || rect.minX() < bounds.minX())
        result.offset.dx = bounds.minX() - rect.minX();
    else if (rect.maxX() > bounds.maxX())
        result.offset.dx = bounds.maxX() - rect.maxX();
    if (tooTall || rect.minY() < bounds.minY())
        result.offset.dy = bounds.minY() - rect.minY();
    else if (rect.maxY() > bounds.maxY())
        result.offset.dy = bounds.maxY() - rect.maxY();
    result.fits = !tooWide && !tooTall;
    return result;
}

std::vector<PixelRect> AutoPlacement::subtracting(const PixelRect& hole, const PixelRect& rect) {
    const auto common = intersection(rect, hole);
    if (!common || !(common->width > 0) || !(common->height > 0)) return {rect};
    const PixelRect& i = *common;
    std::vector<PixelRect> pieces;
    if (i.minY() > rect.minY())
        pieces.push_back(
            {rect.minX(), rect.minY(), rect.maxX() - rect.minX(), i.minY() - rect.minY()});
    if (i.maxY() < rect.maxY())
        pieces.push_back(
            {rect.minX(), i.maxY(), rect.maxX() - rect.minX(), rect.maxY() - i.maxY()});
    if (i.minX() > rect.minX())
        pieces.push_back({rect.minX(), i.minY(), i.minX() - rect.minX(), i.height});
    if (i.maxX() < rect.maxX())
        pieces.push_back({i.maxX(), i.minY(), rect.maxX() - i.maxX(), i.height});
    return pieces;
}

std::vector<PixelRect> AutoPlacement::obstacles(const std::vector<PixelRect>& candidates,
                                                const PixelRect& area,
                                                const std::vector<PixelRect>& excluding) {
    std::vector<PixelRect> result;
    for (const PixelRect& candidate : candidates) {
        if (isNull(candidate)) continue;
        const PixelRect rect = standardized(candidate);
        if (!(rect.width > 0.5) || !(rect.height > 0.5) || !std::isfinite(rect.x) ||
            !std::isfinite(rect.y) || !intersects(rect, area))
            continue;
        std::vector<PixelRect> pieces{rect};
        for (const PixelRect& excluded : excluding) {
            if (isNull(excluded)) continue;
            const PixelRect hole = standardized(excluded);
            std::vector<PixelRect> next;
            for (const PixelRect& piece : pieces)
                for (const PixelRect& part : subtracting(hole, piece)) next.push_back(part);
            pieces = std::move(next);
        }
        for (const PixelRect& piece : pieces)
            if (piece.width > 0.5 && piece.height > 0.5) result.push_back(piece);
    }
    return result;
}

bool AutoPlacement::convexPolygon(const std::vector<PixelPoint>& polygon, const PixelRect& rect,
                                  double tolerance) {
    if (polygon.size() < 2 || isNull(rect)) return false;
    std::vector<PixelPoint> axes{{1, 0}, {0, 1}};
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PixelPoint& a = polygon[i];
        const PixelPoint& b = polygon[(i + 1) % polygon.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double length = std::hypot(ex, ey);
        if (length > 1e-6) axes.push_back({-ey / length, ex / length});
    }
    const PixelPoint corners[] = {{rect.minX(), rect.minY()},
                                  {rect.maxX(), rect.minY()},
                                  {rect.maxX(), rect.maxY()},
                                  {rect.minX(), rect.maxY()}};
    for (const PixelPoint& axis : axes) {
        const auto project = [&](const PixelPoint& p) { return p.x * axis.x + p.y * axis.y; };
        double polygonMin = INFINITY, polygonMax = -INFINITY;
        for (const PixelPoint& p : polygon) {
            polygonMin = std::min(polygonMin, project(p));
            polygonMax = std::max(polygonMax, project(p));
        }
        double rectMin = INFINITY, rectMax = -INFINITY;
        for (const PixelPoint& p : corners) {
            rectMin = std::min(rectMin, project(p));
            rectMax = std::max(rectMax, project(p));
        }
        if (std::min(polygonMax, rectMax) - std::max(polygonMin, rectMin) <= tolerance)
            return false;
    }
    return true;
}

std::vector<PixelPoint> AutoPlacement::strokeOutline(PixelPoint from, PixelPoint to,
                                                     double halfWidth) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    PixelPoint k{halfWidth, 0};
    if (length > 1e-6) k = {halfWidth * -dy / length, halfWidth * dx / length};
    return {{from.x + k.x, from.y + k.y},
            {to.x + k.x, to.y + k.y},
            {to.x - k.x, to.y - k.y},
            {from.x - k.x, from.y - k.y}};
}

std::vector<PixelPoint> AutoPlacement::edgeCandidates(const PixelRect& rect, double gap) {
    const PixelRect r = standardized(rect);
    const double diagonal = gap / 1.4142135623730951;
    const double midX = r.x + r.width / 2, midY = r.y + r.height / 2;
    return {{midX, r.minY() - gap},
            {midX, r.maxY() + gap},
            {r.minX() - gap, midY},
            {r.maxX() + gap, midY},
            {r.minX() - diagonal, r.minY() - diagonal},
            {r.maxX() + diagonal, r.minY() - diagonal},
            {r.minX() - diagonal, r.maxY() + diagonal},
            {r.maxX() + diagonal, r.maxY() + diagonal}};
}

std::optional<AutoPlacement::Move>
AutoPlacement::clearSpot(const PixelRect& rect, const std::vector<PixelRect>& obstacles,
                         const std::optional<PixelRect>& bounds, double radius,
                         const std::function<bool(const Move&)>& isClear) {
    if (isNull(rect) || !std::isfinite(radius) || radius < 0) return std::nullopt;
    const PixelRect r = standardized(rect);
    const PixelRect searchArea = r.outset(1 + radius);
    std::vector<PixelRect> near;
    for (const PixelRect& obstacle : obstacles)
        if (!isNull(obstacle) && intersects(obstacle, searchArea)) near.push_back(obstacle);

    const auto acceptable = [&](const Move& move) {
        const PixelRect placed = moved(r, move);
        if (bounds) {
            const PixelRect grown = standardized(*bounds).outset(fitTolerance);
            if (!grown.encloses(placed)) return false;
        }
        if (isClear) return isClear(move);
        return std::none_of(near.begin(), near.end(), [&](const PixelRect& obstacle) {
            return overlapsBeyondTolerance(placed, obstacle);
        });
    };
    if (acceptable({})) return Move{};

    std::set<double> horizontal{0}, vertical{0};
    for (const PixelRect& o : near) {
        horizontal.insert({o.minX() - r.maxX() + 1.5, o.maxX() - r.minX() - 1.5,
                           o.minX() - r.maxX(), o.maxX() - r.minX()});
        vertical.insert({o.minY() - r.maxY() + 1.5, o.maxY() - r.minY() - 1.5, o.minY() - r.maxY(),
                         o.maxY() - r.minY()});
    }
    if (bounds) {
        horizontal.insert({bounds->minX() - r.minX(), bounds->maxX() - r.maxX()});
        vertical.insert({bounds->minY() - r.minY(), bounds->maxY() - r.maxY()});
    }
    std::vector<Move> candidates;
    for (const double dx : horizontal)
        for (const double dy : vertical)
            if (std::abs(dx) <= radius && std::abs(dy) <= radius && std::hypot(dx, dy) <= radius)
                candidates.push_back({dx, dy});
    std::stable_sort(candidates.begin(), candidates.end(), [](const Move& a, const Move& b) {
        const double la = std::hypot(a.dx, a.dy), lb = std::hypot(b.dx, b.dy);
        if (std::abs(la - lb) > 0.001) return la < lb;
        if (a.dy != b.dy) return a.dy < b.dy;
        return a.dx < b.dx;
    });
    for (const Move& move : candidates)
        if (acceptable(move)) return move;
    return std::nullopt;
}

} // namespace vorn
