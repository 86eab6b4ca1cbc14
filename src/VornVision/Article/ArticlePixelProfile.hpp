#pragma once

#include "VornCore/Geometry/PixelRange.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace vorn {

namespace platform {
class Image;
}

// A closed range of pixel columns: both bounds belong to it.
struct PixelColumns {
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;
    bool operator==(const PixelColumns&) const = default;
};

// What a page image shows row by row inside the article's text column, where the recognised
// text alone cannot tell: plain background, uniformly filled bands, pictures, the thin rules
// between sections, and the panels (pictures and filled boxes) with their extents.
struct ArticlePixelProfile {
    enum class RowLook : std::uint8_t { page = 0, fill = 1, busy = 2 };

    struct Panel {
        enum class Kind { image, box };
        Kind kind = Kind::image;
        PixelRange rows{};      // half-open
        PixelColumns columns{}; // where non-background pixels reach
        std::uint8_t fill = 0;
        bool operator==(const Panel&) const = default;
    };

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint8_t background = 255;
    std::vector<RowLook> rows{};
    std::set<std::int64_t> ruleRows{};
    std::vector<Panel> panels{}; // top to bottom

    // None for an image without pixels. Text boxes are ignored when judging rows; excluded
    // rows (sticky bands) are never judged and do not count towards the background.
    static std::optional<ArticlePixelProfile>
    make(const platform::Image& image, PixelColumns column, const std::vector<PixelRect>& textBoxes,
         std::int64_t minimumPanelHeight, const std::vector<PixelRange>& excludedRows);
    // The same over a grey copy the caller holds: width × height bytes, row by row.
    static std::optional<ArticlePixelProfile>
    make(std::int64_t width, std::int64_t height, const std::vector<std::uint8_t>& grey,
         PixelColumns column, const std::vector<PixelRect>& textBoxes,
         std::int64_t minimumPanelHeight, const std::vector<PixelRange>& excludedRows);
};

} // namespace vorn
