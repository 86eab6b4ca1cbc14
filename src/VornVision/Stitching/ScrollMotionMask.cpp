#include "VornVision/Stitching/ScrollMotionMask.hpp"

#include "VornCore/Hashing.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <cstdlib>

namespace vorn {

ScrollMotionMask::ScrollMotionMask(std::int64_t width, std::int64_t height,
                                   std::int64_t sampleCount, std::vector<bool> cells)
    : m_width(width), m_height(height), m_sampleCount(sampleCount), m_cells(std::move(cells)) {}

std::optional<ScrollMotionMask> ScrollMotionMask::between(const platform::Image& first,
                                                          const platform::Image& second) {
    if (first.width() != second.width() || first.height() != second.height()) return std::nullopt;
    const auto a = LumaPlane::fromImage(first);
    const auto b = LumaPlane::fromImage(second);
    if (!a || !b) return std::nullopt;
    return between(*a, *b);
}

ScrollMotionMask ScrollMotionMask::between(const LumaPlane& first, const LumaPlane& second) {
    const int height = first.height();
    const int samples = first.sampleCount();
    const auto at = [samples](int row, int sample) {
        return static_cast<std::size_t>(row) * samples + sample;
    };
    // Rows at or under the threshold stay clear entirely, so scattered noise does not count.
    const int threshold = samples * 4 / 100;
    std::vector<bool> changed(static_cast<std::size_t>(height) * samples, false);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* a = first.sampleRow(r);
        const std::uint8_t* b = second.sampleRow(r);
        int count = 0;
        for (int k = 0; k < samples; ++k) count += std::abs(a[k] - b[k]) >= 13 ? 1 : 0;
        if (count <= threshold) continue;
        for (int k = 0; k < samples; ++k)
            if (std::abs(a[k] - b[k]) >= 13) changed[at(r, k)] = true;
    }
    // Only the cells marked above spread, by one cell in every direction.
    std::vector<bool> cells(changed.size(), false);
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < samples; ++k) {
            if (!changed[at(r, k)]) continue;
            for (int dr = std::max(0, r - 1); dr <= std::min(height - 1, r + 1); ++dr)
                for (int dk = std::max(0, k - 1); dk <= std::min(samples - 1, k + 1); ++dk)
                    cells[at(dr, dk)] = true;
        }
    return ScrollMotionMask(first.width(), height, samples, std::move(cells));
}

ScrollMotionMask ScrollMotionMask::united(const std::optional<ScrollMotionMask>& other) const {
    if (!other || other->m_width != m_width || other->m_height != m_height ||
        other->m_sampleCount != m_sampleCount)
        return *this;
    auto cells = m_cells;
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = cells[i] || other->m_cells[i];
    return ScrollMotionMask(m_width, m_height, m_sampleCount, std::move(cells));
}

ScrollMotionMask ScrollMotionMask::expandedToRowsAndColumns() const {
    std::vector<bool> busyRows(static_cast<std::size_t>(m_height), false);
    std::vector<bool> busyColumns(static_cast<std::size_t>(m_sampleCount), false);
    for (std::int64_t r = 0; r < m_height; ++r)
        for (std::int64_t k = 0; k < m_sampleCount; ++k)
            if (m_cells[static_cast<std::size_t>(r * m_sampleCount + k)]) {
                busyRows[static_cast<std::size_t>(r)] = true;
                busyColumns[static_cast<std::size_t>(k)] = true;
            }
    std::vector<bool> cells(m_cells.size(), false);
    for (std::int64_t r = 0; r < m_height; ++r)
        for (std::int64_t k = 0; k < m_sampleCount; ++k)
            cells[static_cast<std::size_t>(r * m_sampleCount + k)] =
                busyRows[static_cast<std::size_t>(r)] && busyColumns[static_cast<std::size_t>(k)];
    return ScrollMotionMask(m_width, m_height, m_sampleCount, std::move(cells));
}

double ScrollMotionMask::animatedFraction() const {
    if (m_cells.empty()) return 0;
    const auto marked = std::count(m_cells.begin(), m_cells.end(), true);
    return static_cast<double>(marked) / static_cast<double>(m_cells.size());
}

bool ScrollMotionMask::isEmpty() const {
    return std::find(m_cells.begin(), m_cells.end(), true) == m_cells.end();
}

bool ScrollMotionMask::fits(const LumaPlane& plane) const {
    return m_width == plane.width() && m_height == plane.height() &&
           m_sampleCount == plane.sampleCount();
}

} // namespace vorn

std::size_t
std::hash<vorn::ScrollMotionMask>::operator()(const vorn::ScrollMotionMask& mask) const noexcept {
    return vorn::hashValues(mask.width(), mask.height(), mask.sampleCount(), mask.cells());
}
