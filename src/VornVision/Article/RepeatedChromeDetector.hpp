#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

namespace platform {
class Image;
}

// Finds page chrome by what repeats. Pure functions, callable from any thread.
namespace RepeatedChromeDetector {

// The sticky bands of a run of frames: pixel rows at the top and bottom that never change.
struct Bands {
    std::int64_t headerRows = 0;
    std::int64_t footerRows = 0;
    bool operator==(const Bands&) const = default;
};

// An element that stays at one place on the screen while the page scrolls under it.
struct Element {
    std::string text; // in signature form
    PixelRect rect;   // in frame pixels, where it was first found
    std::int64_t frameCount = 0;
    bool operator==(const Element&) const = default;
};

// The form in which element texts are compared: the rule packs' normalisation.
std::string signature(std::string_view text);

// The rows at the top and bottom that are the same in every frame, without the blank paper at
// their inner edges. (0, 0) for fewer than two frames, frames of different sizes, or frames
// that do not differ at all.
Bands bands(const std::vector<platform::Image>& frames);

// Elements seen at the same place with the same text in at least the given share of the
// frames that read that place; each reported once, in the order first found. Lines are in
// frame pixels; `readFrom`, when given, holds each frame's first recognised row.
std::vector<Element> floatingElements(const std::vector<std::vector<RecognizedText>>& frames,
                                      Bands bands, std::int64_t frameHeight, double minimumShare,
                                      double tolerance,
                                      const std::optional<std::vector<std::int64_t>>& readFrom);

// The items of one page that repeat down it in a column at a regular rhythm (a reply link
// under every comment, a label at every slot): at least three short equal texts whose left
// edges and heights agree within the tolerance and whose gaps differ by at most 30 %.
std::set<std::int64_t> repeatedIndices(const std::vector<std::optional<std::string>>& texts,
                                       const std::vector<PixelRect>& rects, double tolerance);

} // namespace RepeatedChromeDetector

} // namespace vorn
