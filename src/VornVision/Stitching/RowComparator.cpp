#include "VornVision/Stitching/RowComparator.hpp"

#include <algorithm>
#include <cstdlib>

namespace vorn {

namespace {

constexpr int informativeContrast = 15;
constexpr int minimumNarrowedSamples = 16;

std::optional<std::vector<bool>> usableCells(const std::optional<ScrollMotionMask>& mask,
                                             const LumaPlane& plane) {
    if (!mask || !mask->fits(plane) || mask->isEmpty()) return std::nullopt;
    return mask->cells();
}

void summarise(const LumaPlane& plane, PixelRange active, std::vector<bool>& informative,
               std::vector<std::uint64_t>& hashes) {
    informative.resize(static_cast<std::size_t>(plane.height()));
    hashes.resize(static_cast<std::size_t>(plane.height()));
    for (int r = 0; r < plane.height(); ++r) {
        const std::uint8_t* row = plane.sampleRow(r);
        std::uint8_t lowest = 255, highest = 0;
        std::uint64_t hash = 14695981039346656037ULL;
        for (auto k = active.lowerBound; k < active.upperBound; ++k) {
            lowest = std::min(lowest, row[k]);
            highest = std::max(highest, row[k]);
            hash = (hash ^ row[k]) * 1099511628211ULL;
        }
        informative[std::size_t(r)] = highest - lowest > informativeContrast;
        hashes[std::size_t(r)] = hash;
    }
}

} // namespace

RowComparator::RowComparator(LumaPlane previous, LumaPlane current,
                             const std::optional<ScrollMotionMask>& previousMask,
                             const std::optional<ScrollMotionMask>& currentMask,
                             std::optional<PixelRange> columns)
    : m_previous(std::move(previous)), m_current(std::move(current)),
      m_previousMask(usableCells(previousMask, m_previous)),
      m_currentMask(usableCells(currentMask, m_current)), m_active{0, m_current.sampleCount()} {
    const auto& sampleColumns = m_current.sampleColumns();
    const int count = m_current.sampleCount();
    if (columns && (columns->lowerBound > 0 || columns->upperBound < m_current.width())) {
        const auto first = std::find_if(sampleColumns.begin(), sampleColumns.end(),
                                        [&](int c) { return c >= columns->lowerBound; });
        const std::int64_t lo = first == sampleColumns.end() ? 0 : first - sampleColumns.begin();
        std::int64_t hi = count;
        for (int k = count - 1; k >= 0; --k)
            if (sampleColumns[std::size_t(k)] < columns->upperBound) {
                hi = k + 1;
                break;
            }
        if (hi - lo >= minimumNarrowedSamples && !(lo == 0 && hi == count)) m_active = {lo, hi};
    }
    if (allActive()) {
        for (const auto* plane : {&m_current, &m_previous}) {
            auto& informative = plane == &m_current ? m_currentInformative : m_previousInformative;
            informative.resize(static_cast<std::size_t>(plane->height()));
            for (int r = 0; r < plane->height(); ++r)
                informative[std::size_t(r)] =
                    plane->contrast()[std::size_t(r)] > informativeContrast;
        }
        m_currentHash = m_current.rowHash();
        m_previousHash = m_previous.rowHash();
    } else {
        summarise(m_current, m_active, m_currentInformative, m_currentHash);
        summarise(m_previous, m_active, m_previousInformative, m_previousHash);
    }
}

PixelRange RowComparator::pixelColumns() const {
    if (allActive()) return {0, m_current.width()};
    const auto& columns = m_current.sampleColumns();
    return {columns[std::size_t(m_active.lowerBound)],
            columns[std::size_t(m_active.upperBound - 1)] + 1};
}

std::optional<bool> RowComparator::matches(int a, int b, std::optional<PixelRange> samples) const {
    if (!samples && !m_previousMask && !m_currentMask && allActive())
        return m_current.rowMatches(a, b, m_previous);
    const PixelRange range = samples.value_or(m_active);
    const std::int64_t s = m_current.sampleCount();
    const std::uint8_t* mine = m_current.sampleRow(a);
    const std::uint8_t* theirs = m_previous.sampleRow(b);
    std::int64_t compared = 0, mismatches = 0;
    for (auto k = range.lowerBound; k < range.upperBound; ++k) {
        if (m_currentMask && (*m_currentMask)[std::size_t(a * s + k)]) continue;
        if (m_previousMask && (*m_previousMask)[std::size_t(b * s + k)]) continue;
        ++compared;
        if (std::abs(mine[k] - theirs[k]) > 12) ++mismatches;
    }
    const std::int64_t size = range.count();
    if ((size < 16 && compared < 4) || (size >= 16 && compared < size / 4)) return std::nullopt;
    return mismatches <= compared * 4 / 100;
}

} // namespace vorn
