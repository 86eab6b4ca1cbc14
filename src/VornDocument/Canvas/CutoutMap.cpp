#include "VornDocument/Canvas/CutoutMap.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

double wholeWithin(double value, double length) {
    return std::clamp(std::round(value), 0.0,
                      length); // std::round takes halves away from zero
}

double totalLength(const std::vector<CutoutMap::Span>& spans) {
    double total = 0;
    for (const auto& span : spans) total += span.length();
    return total;
}

std::int64_t remaining(std::int64_t length, const std::vector<CutoutMap::Span>& spans) {
    return std::max<std::int64_t>(0, length - static_cast<std::int64_t>(totalLength(spans)));
}

} // namespace

CutoutMap::CutoutMap(const std::vector<Cutout>& cutouts, PixelSize imageSize)
    : CutoutMap(imageSize, merge(cutouts, Cutout::Axis::horizontal, imageSize.height),
                merge(cutouts, Cutout::Axis::vertical, imageSize.width)) {}

CutoutMap::CutoutMap(PixelSize imageSize, std::vector<Span> rows, std::vector<Span> columns)
    : m_imageSize(imageSize), m_rows(std::move(rows)), m_columns(std::move(columns)) {}

CutoutMap CutoutMap::identity(PixelSize imageSize) { return CutoutMap(imageSize, {}, {}); }

std::vector<CutoutMap::Span> CutoutMap::merge(const std::vector<Cutout>& cutouts, Cutout::Axis axis,
                                              std::int64_t length) {
    if (length <= 0) return {};
    const auto axisLength = static_cast<double>(length);
    std::vector<Span> bands;
    for (const auto& cutout : cutouts) {
        if (cutout.axis != axis) continue;
        const auto range = cutout.span();
        if (!range) continue;
        const double lower = wholeWithin(range->lower, axisLength);
        const double upper = wholeWithin(range->upper, axisLength);
        if (lower < upper) bands.push_back({lower, upper, cutout.edge, 0});
    }
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Span& a, const Span& b) { return a.lower < b.lower; });

    std::vector<Span> merged;
    for (const auto& band : bands) {
        // Touching bands merge too, keeping the edge of the band that started the
        // run.
        if (!merged.empty() && band.lower <= merged.back().upper)
            merged.back().upper = std::max(merged.back().upper, band.upper);
        else
            merged.push_back(band);
    }
    // Removing the whole axis would leave an image with no rows or columns; cut
    // nothing there.
    if (totalLength(merged) >= axisLength) return {};

    double removed = 0;
    for (auto& span : merged) {
        span.seam = span.lower - removed;
        removed += span.length();
    }
    return merged;
}

PixelSize CutoutMap::contentSize() const {
    return {remaining(m_imageSize.width, m_columns), remaining(m_imageSize.height, m_rows)};
}

std::vector<CutoutMap::Seam> CutoutMap::seams() const {
    std::vector<Seam> out;
    out.reserve(m_rows.size() + m_columns.size());
    for (const auto& span : m_rows) out.push_back({Cutout::Axis::horizontal, span.seam, span.edge});
    for (const auto& span : m_columns)
        out.push_back({Cutout::Axis::vertical, span.seam, span.edge});
    return out;
}

double CutoutMap::forward(double coordinate, const std::vector<Span>& spans) {
    if (!std::isfinite(coordinate)) return coordinate;
    double removed = 0;
    for (const auto& span : spans) {
        if (coordinate >= span.upper) {
            removed += span.length();
            continue;
        }
        if (coordinate > span.lower) return span.lower - removed; // inside the band: its seam
        return coordinate - removed;
    }
    return coordinate - removed;
}

double CutoutMap::inverse(double coordinate, const std::vector<Span>& spans, Side side) {
    if (!std::isfinite(coordinate)) return coordinate;
    double removed = 0;
    for (const auto& span : spans) {
        if (!(span.seam < coordinate || (span.seam == coordinate && side == Side::after))) break;
        removed += span.length();
    }
    return coordinate + removed;
}

PixelPoint CutoutMap::point(PixelPoint point) const {
    return {forward(point.x, m_columns), forward(point.y, m_rows)};
}

PixelRect CutoutMap::rect(PixelRect rect) const {
    const double left = forward(rect.x, m_columns);
    const double right = forward(rect.x + rect.width, m_columns);
    const double top = forward(rect.y, m_rows);
    const double bottom = forward(rect.y + rect.height, m_rows);
    return {left, top, right - left, bottom - top};
}

PixelPoint CutoutMap::originalPoint(PixelPoint point, Side side) const {
    return {inverse(point.x, m_columns, side), inverse(point.y, m_rows, side)};
}

PixelRect CutoutMap::originalRect(PixelRect rect) const {
    if (rect.width < 0) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    const double left = inverse(rect.x, m_columns, Side::after);
    const double top = inverse(rect.y, m_rows, Side::after);
    const double right = inverse(rect.x + rect.width, m_columns, Side::before);
    const double bottom = inverse(rect.y + rect.height, m_rows, Side::before);
    return {left, top, std::max(left, right) - left, std::max(top, bottom) - top};
}

} // namespace vorn

std::size_t
std::hash<vorn::CutoutMap::Span>::operator()(const vorn::CutoutMap::Span& span) const noexcept {
    return vorn::hashValues(vorn::hashDouble(span.lower), vorn::hashDouble(span.upper),
                            static_cast<int>(span.edge), vorn::hashDouble(span.seam));
}

std::size_t
std::hash<vorn::CutoutMap::Seam>::operator()(const vorn::CutoutMap::Seam& seam) const noexcept {
    return vorn::hashValues(static_cast<int>(seam.axis), vorn::hashDouble(seam.position),
                            static_cast<int>(seam.edge));
}

std::size_t std::hash<vorn::CutoutMap>::operator()(const vorn::CutoutMap& map) const noexcept {
    std::size_t seed = std::hash<vorn::PixelSize>{}(map.imageSize());
    for (const auto& span : map.rows())
        vorn::hashCombine(seed, std::hash<vorn::CutoutMap::Span>{}(span));
    vorn::hashCombine(seed, map.rows().size());
    for (const auto& span : map.columns())
        vorn::hashCombine(seed, std::hash<vorn::CutoutMap::Span>{}(span));
    return seed;
}
