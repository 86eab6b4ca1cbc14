#include "VornRender/DashLayout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorn {

namespace {

constexpr double cornerTurn = 0.6981317007977318; // 40 degrees
constexpr double sameSpot = 1e-6;

double distance(PixelPoint a, PixelPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

double positiveModulo(double value, double period) {
    double result = std::fmod(value, period);
    if (result < 0) result += period;
    if (result >= period) result = 0;
    return result;
}

DashLayout::Pattern scaled(const DashLayout::Pattern& pattern, double factor) {
    DashLayout::Pattern result = pattern;
    for (double& entry : result) entry *= factor;
    return result;
}

double sum(const DashLayout::Pattern& pattern) {
    return std::accumulate(pattern.begin(), pattern.end(), 0.0);
}

DashLayout::PolylineRun solidWhole() { return {true, {}, {}}; }

PixelPoint pixel(platform::Point point) { return {point.x, point.y}; }

// How many samples flatten a curve: about one per two pixels of its control polygon.
int flatteningSteps(const std::vector<platform::Point>& controls) {
    double length = 0;
    for (std::size_t i = 1; i < controls.size(); ++i)
        length += std::hypot(controls[i].x - controls[i - 1].x, controls[i].y - controls[i - 1].y);
    const double steps = std::ceil(0.5 * length);
    if (!(steps >= 4)) return 4; // also NaN
    return static_cast<int>(std::min(steps, 128.0));
}

PixelPoint bezier(const std::vector<platform::Point>& c, double t) {
    const double u = 1 - t;
    if (c.size() == 3) {
        return {u * u * c[0].x + 2 * u * t * c[1].x + t * t * c[2].x,
                u * u * c[0].y + 2 * u * t * c[1].y + t * t * c[2].y};
    }
    return {
        u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
        u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y};
}

platform::Path polylinePath(const std::vector<PixelPoint>& points) {
    platform::Path path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const platform::Point point{points[i].x, points[i].y};
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

} // namespace

Polyline::Polyline(const std::vector<PixelPoint>& input, const std::vector<bool>& curvedFlags,
                   bool isClosed)
    : closed(isClosed) {
    std::vector<bool> flags;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (!points.empty() && distance(points.back(), input[i]) <= sameSpot) continue;
        points.push_back(input[i]);
        flags.push_back(i < curvedFlags.size() && curvedFlags[i]);
    }
    bool closingFlag = false;
    if (closed && points.size() > 1 && distance(points.back(), points.front()) <= sameSpot) {
        closingFlag = flags.back();
        points.pop_back();
        flags.pop_back();
    }
    const std::size_t segments =
        closed ? points.size() : (points.size() > 1 ? points.size() - 1 : 0);
    offsets.push_back(0);
    for (std::size_t k = 0; k < segments; ++k) {
        const std::size_t next = k + 1;
        curved.push_back(next < points.size() ? flags[next] : closingFlag);
        offsets.push_back(offsets.back() + distance(points[k], points[next % points.size()]));
    }
}

PixelPoint Polyline::point(double at) const {
    if (points.empty()) return {};
    const double total = length();
    at = closed && total > 0 ? positiveModulo(at, total) : std::clamp(at, 0.0, total);
    std::size_t low = 0, high = offsets.size() - 1;
    while (high - low > 1) {
        const std::size_t mid = (low + high) / 2;
        if (at >= offsets[mid])
            low = mid;
        else
            high = mid;
    }
    const PixelPoint& a = points[low % points.size()];
    const PixelPoint& b = points[high % points.size()];
    const double span = offsets[high] - offsets[low];
    if (span == 0) return a;
    const double t = (at - offsets[low]) / span;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

std::vector<Polyline::Bend> Polyline::corners(double maxSpan) const {
    const std::size_t n = points.size();
    if (!closed || n <= 2) return {};
    std::vector<double> turns(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PixelPoint& previous = points[(i + n - 1) % n];
        const PixelPoint& next = points[(i + 1) % n];
        const double ax = points[i].x - previous.x, ay = points[i].y - previous.y;
        const double bx = next.x - points[i].x, by = next.y - points[i].y;
        turns[i] = std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
    }
    // Start where a vertex's incoming segment is straight; an all-curved outline has no corners.
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i)
        if (!curved[(i + n - 1) % n]) {
            first = i;
            break;
        }
    if (first == n) return {};
    const double perimeter = length();
    std::vector<Bend> result;
    std::size_t visited = 0;
    std::size_t i = first;
    while (visited < n) {
        std::size_t k = i;
        double turn = turns[i];
        ++visited;
        while (curved[k] && visited < n) {
            k = (k + 1) % n;
            turn += turns[k];
            ++visited;
        }
        Bend bend{offsets[i], offsets[k], turn};
        if (bend.end < bend.start) bend.end += perimeter;
        if (bend.turn >= cornerTurn && bend.end - bend.start <= maxSpan) result.push_back(bend);
        i = (k + 1) % n;
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Bend& a, const Bend& b) { return a.start < b.start; });
    return result;
}

std::vector<PixelPoint> Polyline::trace(double from, double to) const {
    std::vector<PixelPoint> result{point(from)};
    const double perimeter = length();
    if (!(perimeter > 0) || from >= to) return result;
    for (double lap = std::floor(from / perimeter) * perimeter; lap < to; lap += perimeter)
        for (std::size_t j = 0; j < points.size(); ++j) {
            const double at = lap + offsets[j];
            if (at > from && at < to) result.push_back(points[j]);
        }
    result.push_back(point(to));
    return result;
}

std::optional<DashLayout::Pattern> DashLayout::normalized(const Pattern& pattern) {
    if (pattern.empty()) return std::nullopt;
    bool anyPositive = false;
    for (const double entry : pattern) {
        if (!std::isfinite(entry) || entry < 0) return std::nullopt;
        anyPositive = anyPositive || entry > 0;
    }
    if (!anyPositive) return std::nullopt;
    Pattern result = pattern;
    if (result.size() % 2 == 1) result.insert(result.end(), pattern.begin(), pattern.end());
    if (!(sum(result) > 0)) return std::nullopt;
    return result;
}

std::optional<DashLayout::Pattern> DashLayout::visible(const Pattern& pattern,
                                                       double capExtension) {
    auto result = normalized(pattern);
    if (!result) return std::nullopt;
    const double cap = std::isfinite(capExtension) && capExtension > 0 ? capExtension : 0;
    for (std::size_t i = 0; i < result->size(); i += 2)
        if ((*result)[i] <= cap) (*result)[i] = cap;
    return result;
}

DashLayout::Dash DashLayout::coreGraphicsDash(double phase, const Pattern& visiblePattern,
                                              double capExtension) {
    if (!(capExtension > 0) || visiblePattern.size() <= 1) return {phase, visiblePattern};
    Pattern lengths = visiblePattern;
    for (std::size_t i = 0; i + 1 < lengths.size(); i += 2) {
        const double dash = visiblePattern[i], gap = visiblePattern[i + 1];
        lengths[i] = std::max(dash - capExtension, 0.01);
        lengths[i + 1] = dash + gap - lengths[i];
    }
    const double period = sum(lengths);
    return {period > 0 ? positiveModulo(phase - capExtension / 2, period) : phase, lengths};
}

std::vector<DashLayout::Interval> DashLayout::merge(const std::vector<Interval>& intervals,
                                                    double perimeter) {
    std::vector<Interval> moved;
    for (const auto& [lower, upper] : intervals) {
        const double start = positiveModulo(lower, perimeter);
        moved.push_back({start, start + std::max(upper - lower, 0.0)});
    }
    std::stable_sort(moved.begin(), moved.end(),
                     [](const Interval& a, const Interval& b) { return a.first < b.first; });
    std::vector<Interval> merged;
    for (const Interval& interval : moved) {
        if (!merged.empty() && interval.first <= merged.back().second + sameSpot)
            merged.back().second = std::max(merged.back().second, interval.second);
        else
            merged.push_back(interval);
    }
    if (merged.size() > 1 && merged.back().second >= perimeter + merged.front().first - sameSpot) {
        merged.front() = {merged.back().first,
                          std::max(merged.back().second, perimeter + merged.front().second)};
        merged.pop_back();
    }
    for (Interval& interval : merged)
        interval.second = std::min(interval.second, interval.first + perimeter);
    return merged;
}

std::vector<DashLayout::PolylineRun>
DashLayout::openRuns(const Polyline& polyline, const Pattern& pattern, double capExtension) {
    const double total = polyline.length();
    const double first = pattern.front(), period = sum(pattern), e = capExtension;
    if (total > 0) {
        const double count = std::round((e + total - first) / period);
        if (count >= 1) {
            const double scale = (e + total) / (first + period * count);
            return {{true, {}, coreGraphicsDash(e / 2, scaled(pattern, scale), e)}};
        }
    }
    return {solidWhole()};
}

std::vector<DashLayout::PolylineRun>
DashLayout::closedRuns(const Polyline& polyline, const Pattern& pattern, double capExtension) {
    const double perimeter = polyline.length();
    if (!(perimeter > 0) || polyline.points.size() < 2) return {solidWhole()};
    const double first = pattern.front(), period = sum(pattern), e = capExtension;
    const auto corners = polyline.corners(period);
    if (corners.empty()) {
        const double k = std::max(std::round(perimeter / period), 1.0);
        const double scale = perimeter / (period * k);
        const double second = pattern.size() > 1 ? pattern[1] : 0;
        return {
            {true, {}, coreGraphicsDash(scale * (first + second / 2), scaled(pattern, scale), e)}};
    }

    std::vector<Interval> covered;
    std::vector<PolylineRun> dashRuns;
    for (std::size_t l = 0; l < corners.size(); ++l) {
        const double o = corners[l].end;
        double u = corners.size() == 1 ? perimeter + corners[l].start
                                       : corners[(l + 1) % corners.size()].start;
        while (u <= o) u += perimeter;
        const double v = u - o;
        if (first >= 1) {
            const double m = std::round(v / period);
            if (m >= 1) {
                const double scale = v / (period * m);
                const double half = first * scale / 2;
                covered.push_back({o - half, o + half});
                covered.push_back({u - half, u + half});
                dashRuns.push_back({false, polyline.trace(o + half, u - half),
                                    coreGraphicsDash(first * scale, scaled(pattern, scale), e)});
            } else {
                covered.push_back({o, u});
            }
        } else {
            const double f = std::round((v - first) / period);
            if (f >= 1) {
                dashRuns.push_back(
                    {false, polyline.trace(o, u),
                     coreGraphicsDash(0, scaled(pattern, v / (first + period * f)), e)});
            } else {
                covered.push_back({o, u});
            }
        }
    }
    for (const auto& corner : corners)
        if (corner.start < corner.end) covered.push_back({corner.start, corner.end});

    const auto merged = merge(covered, perimeter);
    for (const Interval& interval : merged)
        if (interval.second - interval.first >= perimeter - sameSpot) return {solidWhole()};

    std::vector<PolylineRun> runs;
    for (const auto& [lower, upper] : merged) {
        if (upper - lower > e + 0.01) {
            runs.push_back({false, polyline.trace(lower + e / 2, upper - e / 2), {}});
        } else {
            const double middle = (lower + upper) / 2;
            runs.push_back({false, polyline.trace(middle - 0.005, middle + 0.005), {}});
        }
    }
    runs.insert(runs.end(), dashRuns.begin(), dashRuns.end());
    return runs;
}

std::vector<Subpath> Subpath::split(const platform::Path& path) {
    using Kind = platform::PathElement::Kind;
    std::vector<Subpath> result;
    platform::Path current;
    std::vector<PixelPoint> points;
    std::vector<bool> flags;
    platform::Point first{}, at{};

    const auto finish = [&](bool closed) {
        if (points.size() > 1) result.push_back({current, closed, Polyline(points, flags, closed)});
    };
    const auto start = [&](platform::Point point) {
        current = {};
        current.moveTo(point);
        points = {pixel(point)};
        flags = {false};
        first = at = point;
    };

    for (const platform::PathElement& element : path.elements()) {
        switch (element.kind) {
        case Kind::moveTo:
            finish(false);
            start(element.points[0]);
            break;
        case Kind::lineTo:
            if (points.empty()) start(element.points[0]);
            current.lineTo(element.points[0]);
            points.push_back(pixel(element.points[0]));
            flags.push_back(false);
            at = element.points[0];
            break;
        case Kind::quadCurveTo:
        case Kind::curveTo: {
            const int count = element.pointCount();
            if (points.empty()) start(at);
            if (element.kind == Kind::quadCurveTo)
                current.quadCurveTo(element.points[0], element.points[1]);
            else
                current.curveTo(element.points[0], element.points[1], element.points[2]);
            std::vector<platform::Point> controls{at};
            for (int i = 0; i < count; ++i) controls.push_back(element.points[i]);
            const int steps = flatteningSteps(controls);
            for (int k = 1; k <= steps; ++k) {
                points.push_back(k == steps ? pixel(controls.back())
                                            : bezier(controls, double(k) / steps));
                flags.push_back(true);
            }
            at = controls.back();
            break;
        }
        case Kind::closeSubpath:
            if (points.empty()) break;
            current.closeSubpath();
            if (points.size() > 1) finish(true);
            start(first);
            break;
        }
    }
    finish(false);
    return result;
}

std::vector<DashLayout::Run> DashLayout::runs(const platform::Path& path, const Pattern& dash,
                                              double capExtension) {
    const auto pattern = visible(dash, capExtension);
    if (!pattern) return {{path, 0, {}}};
    const double e = std::isfinite(capExtension) && capExtension > 0 ? capExtension : 0;
    std::vector<Run> result;
    for (const Subpath& subpath : Subpath::split(path)) {
        const auto pieces = subpath.closed ? closedRuns(subpath.polyline, *pattern, e)
                                           : openRuns(subpath.polyline, *pattern, e);
        for (const PolylineRun& piece : pieces)
            result.push_back({piece.whole ? subpath.path : polylinePath(piece.points),
                              piece.dash.phase, piece.dash.lengths});
    }
    return result;
}

} // namespace vorn
