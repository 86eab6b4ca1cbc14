#pragma once

#include "VornCore/Geometry/PixelRange.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vorn {

class LumaPlane;

// Finds overlay scroll bars: thin tracks near a side (or a sidebar's inner edge) whose thumb
// slides independently of the content, and so would be repeated or cut at every seam.
namespace ScrollIndicatorDetector {

struct Column {
    int x = 0;
    std::uint8_t track = 0;
    std::uint8_t thumbLow = 0;
    std::uint8_t thumbHigh = 0;

    bool operator==(const Column&) const = default;
};

// The columns of one frame pair that look like a track with a thumb that moved, appeared or
// vanished independently of the content (offset ≠ 0), ascending by x. bandEdges are the x
// positions of static side bands, whose inner edges may carry a scroll bar too.
std::vector<Column> columns(const LumaPlane& previous, const LumaPlane& current, PixelRange rows,
                            int offset, const std::vector<int>& bandEdges);

} // namespace ScrollIndicatorDetector

// The scroll bar columns of a whole capture; only columns seen in at least two frame pairs
// count.
class ScrollIndicatorColumns {
public:
    struct Seen {
        std::uint8_t track = 0;
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        int pairs = 0;

        bool operator==(const Seen&) const = default;
    };

    void add(const std::vector<ScrollIndicatorDetector::Column>& columns);
    // The columns seen in at least two pairs.
    std::map<int, Seen> columns() const;
    bool isEmpty() const;
    // The static side band widths, widened to swallow scroll bars just inside them; never
    // narrowed, never past half the width.
    std::pair<int, int> sideReach(int leading, int trailing, int width) const;
    // Paints the thumbs out of a red, green, blue, alpha buffer with the column's most common
    // pixel; coloured pixels and pixels near the track stay.
    void erase(std::uint8_t* pixels, int width, std::size_t bytesPerRow, PixelRange rows) const;

private:
    std::map<int, Seen> m_seen;
};

} // namespace vorn
