#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

class LumaPlane;

// Tightens the boxes of recognised lines and words to the pixels that carry ink, so that what
// follows recognition works with boxes that hug the glyphs rather than the recogniser's looser
// ones. Stateless; any thread may call it.
namespace InkBounds {

// The inked area found in a box, inclusive plane coordinates with one pixel of margin on every
// side (so it may start at −1 or end one past the plane); only ever used cut to its box.
struct Extent {
    std::int64_t firstColumn = 0;
    std::int64_t lastColumn = 0;
    std::int64_t firstRow = 0;
    std::int64_t lastRow = 0;

    bool operator==(const Extent&) const = default;
};

struct DominantLuma {
    int luma = 0;
    double share = 0; // of all pixels, within 4 levels of luma
};

// The same lines in the same order with every line and word box cut to its ink; a box without
// clear ink on a clear background stays as it was. A word keeps its line's full ink height.
std::vector<RecognizedText> tighten(const std::vector<RecognizedText>& lines,
                                    const LumaPlane& plane);

// Nothing when the box has no clear background (no level holds 35 % of it) or no clear ink.
std::optional<Extent> extent(const PixelRect& box, const LumaPlane& plane);

// The brightness around which most pixels cluster; the smallest such level on a tie.
DominantLuma dominantLuma(const std::array<std::int64_t, 256>& histogram, std::int64_t total);

} // namespace InkBounds

} // namespace vorn
