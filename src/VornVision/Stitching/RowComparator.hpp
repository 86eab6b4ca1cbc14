#pragma once

#include "VornCore/Geometry/PixelRange.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Stitching/ScrollMotionMask.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// Whether row a of the newer frame shows what row b of the older frame showed, on the sampled
// luma of two planes of equal size, skipping animated cells and optionally narrowed to the
// columns that scroll. Per-row contrast flags and hashes are computed once here, since callers
// compare many row pairs per candidate offset. An immutable value.
class RowComparator {
public:
    // A mask of other sizes, or with no cell set, counts as absent. A column range narrows the
    // comparison only when at least 16 sample columns lie inside it.
    RowComparator(LumaPlane previous, LumaPlane current,
                  const std::optional<ScrollMotionMask>& previousMask = std::nullopt,
                  const std::optional<ScrollMotionMask>& currentMask = std::nullopt,
                  std::optional<PixelRange> columns = std::nullopt);

    const LumaPlane& previous() const { return m_previous; }
    const LumaPlane& current() const { return m_current; }
    // Indices into the sample columns.
    PixelRange active() const { return m_active; }
    // The pixel columns the active samples span.
    PixelRange pixelColumns() const;
    bool currentInformative(int row) const { return m_currentInformative[std::size_t(row)]; }
    bool previousInformative(int row) const { return m_previousInformative[std::size_t(row)]; }
    std::uint64_t currentHash(int row) const { return m_currentHash[std::size_t(row)]; }
    std::uint64_t previousHash(int row) const { return m_previousHash[std::size_t(row)]; }

    // Row a of the current plane against row b of the previous one over `samples` (the active
    // samples when none are given); nothing when too few samples could be compared.
    std::optional<bool> matches(int a, int b,
                                std::optional<PixelRange> samples = std::nullopt) const;

private:
    bool allActive() const { return m_active.count() == m_current.sampleCount(); }

    LumaPlane m_previous;
    LumaPlane m_current;
    std::optional<std::vector<bool>> m_previousMask;
    std::optional<std::vector<bool>> m_currentMask;
    PixelRange m_active;
    std::vector<bool> m_currentInformative;
    std::vector<bool> m_previousInformative;
    std::vector<std::uint64_t> m_currentHash;
    std::vector<std::uint64_t> m_previousHash;
};

} // namespace vorn
