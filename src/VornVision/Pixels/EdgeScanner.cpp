#include "VornVision/Pixels/EdgeScanner.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vorn {

namespace {

constexpr RawValueTable<EdgeScanner::Direction, 4> directionRawValues{{
    {EdgeScanner::Direction::left, "left"},
    {EdgeScanner::Direction::right, "right"},
    {EdgeScanner::Direction::up, "up"},
    {EdgeScanner::Direction::down, "down"},
}};

} // namespace

std::string_view rawValue(EdgeScanner::Direction direction) {
    return rawValueIn(directionRawValues, direction);
}

EdgeScanner::EdgeScanner(PixelRegion region, int tolerance)
    : m_region(std::move(region)), m_tolerance(std::clamp(tolerance, 0, 255)),
      m_originX(static_cast<std::int64_t>(m_region.rect().x)),
      m_originY(static_cast<std::int64_t>(m_region.rect().y)) {}

std::optional<EdgeScanner> EdgeScanner::make(const platform::Image& image, int tolerance) {
    auto region = PixelRegion::make(
        image, {0, 0, static_cast<double>(image.width()), static_cast<double>(image.height())});
    if (!region) return std::nullopt;
    return EdgeScanner(std::move(*region), tolerance);
}

bool EdgeScanner::alike(int x1, int y1, int x2, int y2) const {
    const std::uint8_t* a = m_region.pixel(x1, y1);
    const std::uint8_t* b = m_region.pixel(x2, y2);
    return std::abs(a[0] - b[0]) <= m_tolerance && std::abs(a[1] - b[1]) <= m_tolerance &&
           std::abs(a[2] - b[2]) <= m_tolerance;
}

bool EdgeScanner::contains(std::int64_t x, std::int64_t y) const {
    const std::int64_t lx = x - m_originX;
    const std::int64_t ly = y - m_originY;
    return lx >= 0 && ly >= 0 && lx < m_region.width() && ly < m_region.height();
}

bool EdgeScanner::differs(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                          std::int64_t y2) const {
    if (!contains(x1, y1) || !contains(x2, y2)) return false;
    return !alike(static_cast<int>(x1 - m_originX), static_cast<int>(y1 - m_originY),
                  static_cast<int>(x2 - m_originX), static_cast<int>(y2 - m_originY));
}

EdgeScanner::Span EdgeScanner::span(std::int64_t x, std::int64_t y) const {
    const int width = m_region.width();
    const int height = m_region.height();
    const int px = static_cast<int>(std::clamp<std::int64_t>(x - m_originX, 0, width - 1));
    const int py = static_cast<int>(std::clamp<std::int64_t>(y - m_originY, 0, height - 1));
    Span out;
    int left = px;
    while (left > 0 && alike(left - 1, py, px, py)) --left;
    out.left = static_cast<double>(m_originX + left);
    out.foundLeft = left > 0;
    int right = px + 1;
    while (right < width && alike(right, py, px, py)) ++right;
    out.right = static_cast<double>(m_originX + right);
    out.foundRight = right < width;
    int top = py;
    while (top > 0 && alike(px, top - 1, px, py)) --top;
    out.top = static_cast<double>(m_originY + top);
    out.foundTop = top > 0;
    int bottom = py + 1;
    while (bottom < height && alike(px, bottom, px, py)) ++bottom;
    out.bottom = static_cast<double>(m_originY + bottom);
    out.foundBottom = bottom < height;
    return out;
}

std::optional<PixelPoint> EdgeScanner::nextEdge(std::int64_t x, std::int64_t y,
                                                Direction direction) const {
    if (!contains(x, y)) return std::nullopt;
    int dx = 0, dy = 0;
    switch (direction) {
    case Direction::left:
        dx = -1;
        break;
    case Direction::right:
        dx = 1;
        break;
    case Direction::up:
        dy = -1;
        break;
    case Direction::down:
        dy = 1;
        break;
    }
    const int sx = static_cast<int>(x - m_originX);
    const int sy = static_cast<int>(y - m_originY);
    const auto inside = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < m_region.width() && py < m_region.height();
    };
    if (!inside(sx + dx, sy + dy)) return std::nullopt;
    int cx = sx, cy = sy;
    while (true) {
        const int nx = cx + dx, ny = cy + dy;
        if (!inside(nx, ny)) break;
        cx = nx;
        cy = ny;
        if (!alike(cx, cy, sx, sy)) break;
    }
    return PixelPoint{static_cast<double>(m_originX + cx), static_cast<double>(m_originY + cy)};
}

std::optional<double> EdgeScanner::nearestBoundary(double value, std::int64_t line, double radius,
                                                   bool horizontal) const {
    const std::int64_t origin = horizontal ? m_originX : m_originY;
    const std::int64_t lineOrigin = horizontal ? m_originY : m_originX;
    const std::int64_t lineCount = horizontal ? m_region.height() : m_region.width();
    const std::int64_t local = line - lineOrigin;
    if (local < 0 || local >= lineCount || !(radius >= 0)) return std::nullopt;
    const double c = value - static_cast<double>(origin);
    const std::int64_t length = horizontal ? m_region.width() : m_region.height();
    const double low = std::max(0.0, std::ceil(c - radius));
    const double high = std::min(static_cast<double>(length), std::floor(c + radius));
    if (!(low <= high)) return std::nullopt;
    const auto boundary = [&](std::int64_t i) {
        if (i == 0 || i == length) return true;
        const int l = static_cast<int>(local);
        return horizontal ? !alike(static_cast<int>(i - 1), l, static_cast<int>(i), l)
                          : !alike(l, static_cast<int>(i - 1), l, static_cast<int>(i));
    };
    std::optional<std::int64_t> best;
    for (auto i = static_cast<std::int64_t>(low); i <= static_cast<std::int64_t>(high); ++i) {
        if (!boundary(i)) continue;
        if (!best ||
            std::abs(static_cast<double>(i) - c) < std::abs(static_cast<double>(*best) - c))
            best = i;
    }
    if (!best) return std::nullopt;
    return static_cast<double>(origin + *best);
}

std::optional<double> EdgeScanner::snapX(double x, std::int64_t row, double radius) const {
    return nearestBoundary(x, row, radius, true);
}

std::optional<double> EdgeScanner::snapY(double y, std::int64_t column, double radius) const {
    return nearestBoundary(y, column, radius, false);
}

std::optional<PixelRect> EdgeScanner::elementBounds(std::int64_t x, std::int64_t y,
                                                    std::int64_t maxPixels) const {
    if (!contains(x, y)) return std::nullopt;
    const int width = m_region.width();
    const int height = m_region.height();
    // Indices are 32-bit, so a larger region cannot be flooded.
    if (m_region.pixelCount() > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    const int sx = static_cast<int>(x - m_originX);
    const int sy = static_cast<int>(y - m_originY);
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(m_region.pixelCount()), 0);
    std::vector<std::int32_t> stack{sy * width + sx};
    visited[static_cast<std::size_t>(sy * width + sx)] = 1;
    std::int64_t taken = 0;
    int minX = sx, maxX = sx, minY = sy, maxY = sy;
    while (!stack.empty()) {
        const std::int32_t index = stack.back();
        stack.pop_back();
        if (++taken > maxPixels) return std::nullopt;
        const int px = index % width;
        const int py = index / width;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
        const auto visit = [&](int nx, int ny) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
            const auto n = static_cast<std::size_t>(ny * width + nx);
            if (visited[n]) return;
            // Marked when first examined, alike or not, so no pixel is tested twice.
            visited[n] = 1;
            if (alike(nx, ny, sx, sy)) stack.push_back(ny * width + nx);
        };
        visit(px - 1, py);
        visit(px + 1, py);
        visit(px, py - 1);
        visit(px, py + 1);
    }
    if (minX == 0 && minY == 0 && maxX == width - 1 && maxY == height - 1) return std::nullopt;
    return PixelRect{static_cast<double>(m_originX + minX), static_cast<double>(m_originY + minY),
                     static_cast<double>(maxX - minX + 1), static_cast<double>(maxY - minY + 1)};
}

} // namespace vorn

std::size_t
std::hash<vorn::EdgeScanner::Span>::operator()(const vorn::EdgeScanner::Span& span) const noexcept {
    return vorn::hashValues(vorn::hashDouble(span.left), vorn::hashDouble(span.right),
                            vorn::hashDouble(span.top), vorn::hashDouble(span.bottom),
                            span.foundLeft, span.foundRight, span.foundTop, span.foundBottom);
}
