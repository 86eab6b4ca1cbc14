#include "VornRender/RenderSession.hpp"

#include "VornDocument/Markup/ItemRotation.hpp"
#include "VornRender/RenderConversions.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace vorn {

using namespace render;

namespace {

// A corner less than this past a pixel boundary (the rounding of a quarter turn) does not
// claim the neighbouring row or column.
constexpr double slack = 1e-7;

using Polygon = std::vector<PixelPoint>;

Polygon clipHalfPlane(const Polygon& input, double line, bool keepBelowLine) {
    Polygon out;
    const auto inside = [&](const PixelPoint& p) {
        return keepBelowLine ? p.y <= line : p.y >= line;
    };
    for (std::size_t i = 0; i < input.size(); ++i) {
        const PixelPoint p = input[i], q = input[(i + 1) % input.size()];
        if (inside(p)) out.push_back(p);
        if (p.y != q.y && inside(p) != inside(q))
            out.push_back({p.x + (q.x - p.x) * ((line - p.y) / (q.y - p.y)), line});
    }
    return out;
}

Polygon clipToBand(const Polygon& polygon, double top, double bottom) {
    return clipHalfPlane(clipHalfPlane(polygon, top, false), bottom, true);
}

} // namespace

std::vector<PixelRect> PixelCoverage::runs(const PixelRect& input, double degrees) {
    if (!isFinite(input)) return {};
    const PixelRect rect = toPixelRect(toRect(input));
    if (!(rect.width > 0 && rect.height > 0)) return {};
    if (!turns(degrees)) return {toPixelRect(toRect(rect).integral())};
    const auto corners = ItemRotation::corners(rect, degrees);
    const Polygon quad(corners.begin(), corners.end());
    double minY = quad[0].y, maxY = quad[0].y;
    for (const PixelPoint& p : quad) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const double first = std::floor(minY + slack);
    const double end = std::max(std::ceil(maxY - slack), first + 1);
    std::vector<PixelRect> out;
    for (double row = first; row < end; row += 1) {
        const Polygon band = clipToBand(quad, row, row + 1);
        if (band.empty()) continue;
        double minX = band[0].x, maxX = band[0].x;
        for (const PixelPoint& p : band) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        const double x0 = std::floor(minX + slack);
        const double x1 = std::max(std::ceil(maxX - slack), x0 + 1);
        if (!out.empty() && out.back().x == x0 && out.back().width == x1 - x0 &&
            out.back().maxY() == row)
            out.back().height += 1;
        else
            out.push_back({x0, row, x1 - x0, 1});
    }
    return out;
}

std::vector<PixelRect> PixelCoverage::obscuringRuns(const PixelRect& input, double degrees) {
    std::vector<PixelRect> turned = runs(input, degrees);
    if (!turns(degrees) || turned.empty()) return turned;
    turned.push_back(toPixelRect(toRect(toPixelRect(toRect(input))).integral()));

    std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::int64_t>>> rows;
    for (const PixelRect& rect : turned)
        for (auto y = std::int64_t(rect.minY()); y < std::int64_t(rect.maxY()); ++y)
            rows[y].emplace_back(std::int64_t(rect.minX()), std::int64_t(rect.maxX()));

    std::vector<PixelRect> out;
    const auto keyOf = [](std::int64_t start, std::int64_t stop) {
        return std::uint64_t(start) * 1000003u + std::uint64_t(stop);
    };
    std::unordered_map<std::uint64_t, std::size_t> previous, current;
    std::optional<std::int64_t> lastRow;
    for (auto& [row, spans] : rows) {
        if (lastRow && row == *lastRow + 1)
            previous = std::move(current);
        else
            previous.clear();
        current.clear();
        lastRow = row;
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> merged;
        for (const auto& span : spans) {
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        for (const auto& [start, stop] : merged) {
            const std::uint64_t key = keyOf(start, stop);
            if (const auto above = previous.find(key); above != previous.end()) {
                out[above->second].height += 1;
                current[key] = above->second;
            } else {
                out.push_back({double(start), double(row), double(stop - start), 1});
                current[key] = out.size() - 1;
            }
        }
    }
    return out;
}

} // namespace vorn
