#pragma once

#include "VornCore/Geometry/PixelRange.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Stitching/ScrollMotionMask.hpp"
#include "VornVision/Stitching/ScrollStitchTypes.hpp"

#include <optional>

namespace vorn {

// Decides how far the content moved between two consecutive frames: offset o means row k of
// the current frame shows what row k + o of the previous frame showed (positive when the page
// was scrolled down). Cheapest evidence first: a test whether anything moved, candidates from
// row hashes, the expected distance and image registration, a search over coarse row
// signatures, a climb to the best neighbour, a check for several equally good offsets, and,
// when the whole frame does not agree, a vote of vertical strips and a look for a block
// replaced in place. Holds only its settings; any thread may call it.
class ScrollOffsetEstimator {
public:
    struct Estimate {
        enum class Kind {
            aligned,      // offset, confidence, method, ambiguous
            blankOverlap, // rows: the unbroken blank run in which movement cannot show
            noMovement,
            contentNotScrolling, // the frames differ, but the changes stayed in place
            alignmentFailed,
        };

        Kind kind = Kind::alignmentFailed;
        int offset = 0;
        double confidence = 0;
        ScrollAlignmentMethod method = ScrollAlignmentMethod::rowSignature;
        bool ambiguous = false;
        int rows = 0;
        // The best candidate seen, for diagnostics.
        std::optional<int> bestOffset{};
        std::optional<double> bestScore{};

        bool operator==(const Estimate&) const = default;
    };

    ScrollOffsetEstimator(bool usesVision, int minimumOverlapRows, double minimumConfidence);

    // The planes have equal sizes; the masks and the column band narrow what is compared.
    Estimate estimate(const LumaPlane& previous, const LumaPlane& current,
                      std::optional<int> expectedOffset,
                      const std::optional<ScrollMotionMask>& previousMask = std::nullopt,
                      const std::optional<ScrollMotionMask>& currentMask = std::nullopt,
                      std::optional<PixelRange> columns = std::nullopt) const;

private:
    bool m_usesVision;
    int m_minimumOverlapRows;
    double m_minimumConfidence;
};

} // namespace vorn
