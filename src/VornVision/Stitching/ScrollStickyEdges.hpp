#pragma once

#include "VornCore/Geometry/PixelRange.hpp"

#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace vorn {

class LumaPlane;

// A verdict per row or column index: true when it shows the same pixels at the same place in
// both frames, false when it moved or changed; no entry when it had too little texture.
using ScrollChromeVerdicts = std::map<int, bool>;

// Judges single rows near the top and bottom, and single columns near the sides, of one pair
// of consecutive frames: the sticky headers, footers and side bars that must be kept once.
namespace ScrollChromeDetector {

// Rows within maximumFraction of either end, over the columns of the range.
ScrollChromeVerdicts chromeRows(const LumaPlane& previous, const LumaPlane& current,
                                PixelRange columns, double maximumFraction,
                                std::optional<int> offset);
// Columns within 45 % of either side, judged only on rows that really changed.
ScrollChromeVerdicts staticColumns(const LumaPlane& previous, const LumaPlane& current,
                                   PixelRange rows);

} // namespace ScrollChromeDetector

// The verdicts of the last six frame pairs of one axis, turned into the depth of a band at
// each end.
class ScrollChromeVotes {
public:
    // An empty map is ignored.
    void add(const ScrollChromeVerdicts& verdicts);

    // Static side columns (left, right).
    std::pair<int, int> sides(int length, bool padded) const;
    // Header and footer rows.
    std::pair<int, int> bands(int length, double maximumFraction) const;

    const std::deque<ScrollChromeVerdicts>& samples() const { return m_samples; }

private:
    std::pair<int, int> bandDepths(int length, double maximumFraction, double maximumTotalFraction,
                                   bool padded, int edgeMargin,
                                   std::optional<int> unknownRun) const;

    std::deque<ScrollChromeVerdicts> m_samples;
};

// Smooths one band depth over successive frames: a band shrinks at once and grows only on the
// second of two consecutive larger measurements, to the smaller of the two.
struct ScrollBandHysteresis {
    int value = 0;
    std::optional<int> pending{};
    bool sampled = false;

    void update(int measured);

    bool operator==(const ScrollBandHysteresis&) const = default;
};

} // namespace vorn
