#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Canvas/CombineLayout.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The exact geometry of a combined image in whole pixels: its size, where each pane and its
// label band go, which panes were enlarged to the highest scale, and how much the whole was
// shrunk to respect a maximum side. Pure arithmetic; the renderer draws into these rectangles
// and the combine tools report them to agents.
struct CombinePlan {
    // One image to combine, in pane order.
    struct Source {
        PixelSize pixelSize = {};
        double scale = 1;      // pixels per point; one that is not positive and finite counts as 1
        bool hasLabel = false; // whether this pane has label text
    };

    struct Pane {
        PixelRect rect = {}; // whole numbers, origin top left of the combined image
        std::optional<PixelRect> labelRect =
            {};                // the band directly above the pane, when there are bands
        bool enlarged = false; // scaled up by more than 0.01 % to match the highest scale

        bool operator==(const Pane&) const = default;
    };

    PixelSize pixelSize;
    double scale = 1; // pixels per point: the fit factor times the highest source scale
    std::vector<Pane> panes;
    double fitFactor = 1;       // 1 when no fitting was needed
    PixelSize naturalPixelSize; // the size at fit factor 1

    bool operator==(const CombinePlan&) const = default;

    std::size_t enlargedCount() const;
    // Judged on the natural size against CombineLayout::largeSide.
    bool isLarge() const;

    // Validates the layout for the number of sources, requires every image to be at least 1x1
    // and lays the panes out, shrinking the whole until its longer side fits the maximum side
    // (clamped into 16...CombineLayout::maxSide; that maximum when none is given). Throws
    // VornError invalid_argument; also for sizes and scales whose pixels would not fit the
    // arithmetic (a tiny scale beside a normal one enlarges a pane astronomically).
    static CombinePlan make(const std::vector<Source>& sources, const CombineLayout& layout,
                            std::optional<std::int64_t> maxSide = std::nullopt);
};

} // namespace vorn
