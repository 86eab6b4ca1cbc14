#include "VornRender/EdgeGeometry.hpp"

#include "VornRender/SplitMix64.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

namespace vorn {

namespace {

bool isPositiveFinite(std::optional<double> value) {
    return value && std::isfinite(*value) && *value > 0;
}

std::uint64_t roundedSize(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    if (value >= 1.8e19) return UINT64_MAX;
    return std::uint64_t(std::round(value));
}

double uniform(std::uint64_t x) {
    return double((x >> 11) ^ (x >> 42)) / 9007199254740992.0; // 2^53
}

} // namespace

platform::Path EdgeGeometry::tornPath(const platform::Rect& rect, EdgeSides sides,
                                      double jaggedness) {
    using platform::Point;
    const platform::Rect r = rect.standardized();
    const std::uint64_t wr = roundedSize(r.width), hr = roundedSize(r.height);

    const std::array<Point, 4> corners{Point{r.minX(), r.minY()}, Point{r.maxX(), r.minY()},
                                       Point{r.maxX(), r.maxY()}, Point{r.minX(), r.maxY()}};
    const std::array<EdgeSides, 4> order{EdgeSides::top, EdgeSides::right, EdgeSides::bottom,
                                         EdgeSides::left};
    const std::array<Point, 4> inward{Point{0, 1}, Point{-1, 0}, Point{0, -1}, Point{1, 0}};

    const double amplitude = std::min(std::min(r.width, r.height) / 4, jaggedness);
    const double step = std::max(1.1 * amplitude, 2.0);
    constexpr std::uint64_t gamma = SplitMix64::gamma;
    std::uint64_t g = (wr * 73856093ULL) ^ (hr * 19349663ULL);

    platform::Path path;
    path.moveTo(corners[0]);
    for (std::size_t side = 0; side < 4; ++side) {
        const Point start = corners[side], end = corners[(side + 1) % 4];
        if (!sides.contains(order[side])) {
            path.lineTo(end);
            continue;
        }
        const double dx = end.x - start.x, dy = end.y - start.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0) || !std::isfinite(length)) continue;
        const Point unit{dx / length, dy / length};
        const Point in = inward[side];
        double d = 0;
        bool valley = false;
        while (d < length) {
            const double u1 = uniform(SplitMix64::mix(g + gamma));
            d = std::min(d + step * (0.6 + 0.8 * u1), length);
            const double u2 = uniform(SplitMix64::mix(g + 2 * gamma));
            const bool last = d >= length;
            const double offset = last     ? 0
                                  : valley ? amplitude * 0.12 * u2
                                           : amplitude * (0.45 + 0.55 * u2);
            path.lineTo(
                {start.x + unit.x * d + in.x * offset, start.y + unit.y * d + in.y * offset});
            g += last ? gamma : 2 * gamma;
            valley = !valley;
        }
    }
    path.closeSubpath();
    return path;
}

std::optional<platform::Image> EdgeGeometry::fadeMask(const platform::Size& size, EdgeSides sides,
                                                      double width, double scale) {
    const double columnsWanted = std::ceil(size.width * scale);
    const double rowsWanted = std::ceil(size.height * scale);
    if (!std::isfinite(columnsWanted) || !std::isfinite(rowsWanted) || columnsWanted > 1 << 20 ||
        rowsWanted > 1 << 20)
        return std::nullopt;
    const int columns = std::max(1, int(columnsWanted));
    const int rows = std::max(1, int(rowsWanted));
    double fade = width * scale;
    if (!(fade >= 1)) fade = 1; // also catches a width that is not a number
    const bool top = sides.contains(EdgeSides::top), bottom = sides.contains(EdgeSides::bottom);
    const bool left = sides.contains(EdgeSides::left), right = sides.contains(EdgeSides::right);
    try {
        platform::ColorSpace grey;
        grey.kind = platform::ColorSpace::Kind::grey;
        platform::Image mask(columns, rows, platform::PixelFormat::a8, grey);
        for (int i = 0; i < rows; ++i) {
            const double y = i + 0.5;
            double v = 1;
            if (top) v = std::min(y / fade, 1.0);
            if (bottom) v = std::min(v, (rows - y) / fade);
            std::uint8_t* row = mask.mutableRow(i);
            for (int j = 0; j < columns; ++j) {
                const double x = j + 0.5;
                double t = v;
                if (left) t = std::min(t, x / fade);
                if (right) t = std::min(t, (columns - x) / fade);
                t = std::clamp(t, 0.0, 1.0);
                row[j] = std::uint8_t(std::lround(t * t * (3 - 2 * t) * 255));
            }
        }
        return mask;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

platform::Path EdgeGeometry::outline(const platform::Rect& rect,
                                     const std::optional<EdgeEffect>& effect, double cornerRadius) {
    // A torn edge without sides or teeth tears nothing, so it keeps the rounded corners.
    if (effect && effect->kind() == EdgeEffect::Kind::torn && !effect->sides().isEmpty() &&
        isPositiveFinite(effect->jaggedness()))
        return tornPath(rect, effect->sides(), *effect->jaggedness());
    return platform::Path::roundedRect(rect, cornerRadius, cornerRadius);
}

std::optional<platform::Image> EdgeGeometry::fadeMask(const platform::Size& size,
                                                      const std::optional<EdgeEffect>& effect,
                                                      double scale) {
    if (!effect || effect->kind() != EdgeEffect::Kind::fade || effect->sides().isEmpty() ||
        !isPositiveFinite(effect->width()))
        return std::nullopt;
    return fadeMask(size, effect->sides(), *effect->width(), scale);
}

} // namespace vorn
