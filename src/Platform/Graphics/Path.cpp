#include "Platform/Graphics/Path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::platform {

namespace {

// The control distance that makes a cubic quarter curve hug a circle most closely.
constexpr double kappa = 0.5522847498307936;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

// Parameters in (0, 1) where one coordinate of a cubic has a turning point: the roots of its
// derivative, a quadratic in t.
void cubicExtremes(double p0, double p1, double p2, double p3, std::vector<double>& out) {
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto keep = [&](double t) {
        if (t > 0 && t < 1) out.push_back(t);
    };
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) keep(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return;
    const double root = std::sqrt(disc);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
}

struct Bounds {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    void add(Point p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    Rect rect() const {
        if (left > right) return {};
        return {left, top, right - left, bottom - top};
    }
};

PathElement element(PathElement::Kind kind, Point p0 = {}, Point p1 = {}, Point p2 = {}) {
    return {kind, {p0, p1, p2}};
}

// The exact cubic of a quadratic from `start`.
PathElement raised(Point start, Point control, Point end) {
    return element(PathElement::Kind::curveTo, lerp(start, control, 2.0 / 3),
                   lerp(end, control, 2.0 / 3), end);
}

// Calls `segment(from, to)` for straight pieces along the outline, curves cut into short
// lines, every subpath closed.
template <typename Segment>
void flatten(const std::vector<PathElement>& elements, Segment segment) {
    Point current{}, start{};
    bool open = false;
    auto close = [&] {
        if (open && current != start) segment(current, start);
        current = start;
        open = false;
    };
    for (const PathElement& e : elements) {
        switch (e.kind) {
        case PathElement::Kind::moveTo:
            close();
            current = start = e.points[0];
            open = true;
            break;
        case PathElement::Kind::lineTo:
            segment(current, e.points[0]);
            current = e.points[0];
            open = true;
            break;
        case PathElement::Kind::quadCurveTo:
        case PathElement::Kind::curveTo: {
            const PathElement c = e.kind == PathElement::Kind::curveTo
                                      ? e
                                      : raised(current, e.points[0], e.points[1]);
            constexpr int steps = 32;
            for (int i = 1; i <= steps; ++i) {
                const Point next =
                    cubicAt(current, c.points[0], c.points[1], c.points[2], double(i) / steps);
                segment(i == 1 ? current
                               : cubicAt(current, c.points[0], c.points[1], c.points[2],
                                         double(i - 1) / steps),
                        next);
            }
            current = c.points[2];
            open = true;
            break;
        }
        case PathElement::Kind::closeSubpath:
            close();
            break;
        }
    }
    close();
}

} // namespace

int PathElement::pointCount() const {
    switch (kind) {
    case Kind::moveTo:
    case Kind::lineTo:
        return 1;
    case Kind::quadCurveTo:
        return 2;
    case Kind::curveTo:
        return 3;
    case Kind::closeSubpath:
        return 0;
    }
    return 0;
}

Path Path::rect(const Rect& rect) {
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::ellipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    return path;
}

Path Path::roundedRect(const Rect& rect, double cornerWidth, double cornerHeight) {
    Path path;
    path.addRoundedRect(rect, cornerWidth, cornerHeight);
    return path;
}

void Path::ensureStart(Point point) {
    if (!m_current) moveTo(point);
}

void Path::moveTo(Point point) {
    m_elements.push_back(element(PathElement::Kind::moveTo, point));
    m_current = m_subpathStart = point;
}

void Path::lineTo(Point point) {
    ensureStart(point);
    m_elements.push_back(element(PathElement::Kind::lineTo, point));
    m_current = point;
}

void Path::quadCurveTo(Point control, Point end) {
    ensureStart(control);
    m_elements.push_back(element(PathElement::Kind::quadCurveTo, control, end));
    m_current = end;
}

void Path::curveTo(Point control1, Point control2, Point end) {
    ensureStart(control1);
    m_elements.push_back(element(PathElement::Kind::curveTo, control1, control2, end));
    m_current = end;
}

void Path::closeSubpath() {
    if (!m_current) return;
    m_elements.push_back(element(PathElement::Kind::closeSubpath));
    m_current = m_subpathStart;
}

void Path::addRect(const Rect& rect) {
    const Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void Path::addEllipse(const Rect& rect) {
    const Rect r = rect.standardized();
    const double cx = r.midX(), cy = r.midY(), rx = r.width / 2, ry = r.height / 2;
    const double kx = rx * kappa, ky = ry * kappa;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& rect, double cornerWidth, double cornerHeight) {
    const Rect r = rect.standardized();
    const double cw = std::clamp(cornerWidth, 0.0, r.width / 2);
    const double ch = std::clamp(cornerHeight, 0.0, r.height / 2);
    if (!(cw > 0 && ch > 0)) {
        addRect(r);
        return;
    }
    const double kx = cw * (1 - kappa), ky = ch * (1 - kappa);
    const double l = r.minX(), t = r.minY(), rt = r.maxX(), b = r.maxY();
    moveTo({l + cw, t});
    lineTo({rt - cw, t});
    curveTo({rt - kx, t}, {rt, t + ky}, {rt, t + ch});
    lineTo({rt, b - ch});
    curveTo({rt, b - ky}, {rt - kx, b}, {rt - cw, b});
    lineTo({l + cw, b});
    curveTo({l + kx, b}, {l, b - ky}, {l, b - ch});
    lineTo({l, t + ch});
    curveTo({l, t + ky}, {l + kx, t}, {l + cw, t});
    closeSubpath();
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    constexpr double twoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep < 0) sweep += twoPi;
    } else {
        while (sweep > 0) sweep -= twoPi;
    }
    const Point start{center.x + radius * std::cos(startAngle),
                      center.y + radius * std::sin(startAngle)};
    if (m_current)
        lineTo(start);
    else
        moveTo(start);
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (twoPi / 4))));
    const double step = sweep / pieces;
    // Each piece is one cubic; its handles are 4/3 tan(step/4) of the radius long.
    const double handle = 4.0 / 3 * std::tan(step / 4) * radius;
    double angle = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const double next = angle + step;
        const Point p0{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
        const Point p3{center.x + radius * std::cos(next), center.y + radius * std::sin(next)};
        curveTo({p0.x - handle * std::sin(angle), p0.y + handle * std::cos(angle)},
                {p3.x + handle * std::sin(next), p3.y - handle * std::cos(next)}, p3);
        angle = next;
    }
}

void Path::addPath(const Path& other, const AffineTransform& transform) {
    for (const PathElement& e : other.transformed(transform).m_elements) {
        switch (e.kind) {
        case PathElement::Kind::moveTo:
            moveTo(e.points[0]);
            break;
        case PathElement::Kind::lineTo:
            lineTo(e.points[0]);
            break;
        case PathElement::Kind::quadCurveTo:
            quadCurveTo(e.points[0], e.points[1]);
            break;
        case PathElement::Kind::curveTo:
            curveTo(e.points[0], e.points[1], e.points[2]);
            break;
        case PathElement::Kind::closeSubpath:
            closeSubpath();
            break;
        }
    }
}

Path Path::transformed(const AffineTransform& transform) const {
    Path out = *this;
    for (PathElement& e : out.m_elements)
        for (int i = 0; i < e.pointCount(); ++i) e.points[i] = transform.apply(e.points[i]);
    if (out.m_current) out.m_current = transform.apply(*out.m_current);
    if (out.m_subpathStart) out.m_subpathStart = transform.apply(*out.m_subpathStart);
    return out;
}

Path Path::withCubicCurves() const {
    Path out = *this;
    Point current{}, start{};
    for (PathElement& e : out.m_elements) {
        switch (e.kind) {
        case PathElement::Kind::moveTo:
            current = start = e.points[0];
            break;
        case PathElement::Kind::lineTo:
            current = e.points[0];
            break;
        case PathElement::Kind::quadCurveTo:
            e = raised(current, e.points[0], e.points[1]);
            current = e.points[2];
            break;
        case PathElement::Kind::curveTo:
            current = e.points[2];
            break;
        case PathElement::Kind::closeSubpath:
            current = start;
            break;
        }
    }
    return out;
}

Rect Path::boundingBox() const {
    Bounds bounds;
    Point current{}, start{};
    for (const PathElement& original : withCubicCurves().m_elements) {
        switch (original.kind) {
        case PathElement::Kind::moveTo:
            current = start = original.points[0];
            bounds.add(current);
            break;
        case PathElement::Kind::lineTo:
            current = original.points[0];
            bounds.add(current);
            break;
        case PathElement::Kind::quadCurveTo: // raised above
        case PathElement::Kind::curveTo: {
            const auto& p = original.points;
            std::vector<double> ts;
            cubicExtremes(current.x, p[0].x, p[1].x, p[2].x, ts);
            cubicExtremes(current.y, p[0].y, p[1].y, p[2].y, ts);
            for (double t : ts) bounds.add(cubicAt(current, p[0], p[1], p[2], t));
            bounds.add(p[2]);
            current = p[2];
            break;
        }
        case PathElement::Kind::closeSubpath:
            current = start;
            break;
        }
    }
    return bounds.rect();
}

Rect Path::controlPointBounds() const {
    Bounds bounds;
    for (const PathElement& e : m_elements)
        for (int i = 0; i < e.pointCount(); ++i) bounds.add(e.points[i]);
    return bounds.rect();
}

bool Path::contains(Point point, FillRule rule) const {
    int winding = 0;
    flatten(m_elements, [&](Point a, Point b) {
        if (a.y <= point.y) {
            if (b.y > point.y && (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) > 0)
                ++winding;
        } else if (b.y <= point.y &&
                   (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) < 0) {
            --winding;
        }
    });
    return rule == FillRule::winding ? winding != 0 : (winding % 2) != 0;
}

} // namespace vorn::platform
