#pragma once

#include "VornVision/Stitching/RowComparator.hpp"

#include <optional>
#include <set>
#include <vector>

namespace vorn {

// When the whole frame does not move as one piece (a side panel stands still beside a scrolling
// article, a video plays in a corner), lets up to 8 vertical strips judge on their own whether
// their content moved and by which offset, and counts the votes. Built for one estimate and
// used once.
class ScrollStripVoter {
public:
    struct Verdict {
        enum class Kind {
            offset,    // the strips agree on `offset`, matched over `rows` distinct rows
            still,     // most strips that voted saw no movement
            undecided, // no quorum or majority, or the winner failed its check
        };

        Kind kind = Kind::undecided;
        // The agreed offset, or for still and undecided the best over all strips (absent when
        // none had evidence); score is its matched fraction.
        std::optional<int> offset{};
        std::optional<double> score{};
        int rows = 0;

        bool operator==(const Verdict&) const = default;
    };

    // staticRows: the rows unchanged at offset 0 over the whole compared width.
    ScrollStripVoter(const RowComparator& comparator, std::vector<bool> staticRows,
                     int minimumOverlapRows);

    Verdict vote(const std::set<int>& candidates, std::optional<int> expectedOffset,
                 int maxOffset) const;

private:
    const RowComparator& m_comparator;
    std::vector<bool> m_staticRows;
    int m_minimumOverlapRows;
};

} // namespace vorn
