#pragma once

#include "Platform/Graphics/Path.hpp"
#include "VornDocument/Markup/ItemStampName.hpp"

#include <optional>
#include <vector>

namespace vorn {

// The vector artwork of the library stamps, in a 100 × 100 design square (y downwards).
namespace StampArtwork {

struct Layer {
    // What a layer is painted with: the stamp's tint, the symbol drawn on the tint (white or
    // dark by contrast), or plain white.
    enum class Paint { tint, glyph, white };

    // One filled outline, or one stroked outline (round caps and joins, miter limit 10). A
    // layer covers the union of its parts.
    struct Part {
        platform::Path path;
        std::optional<double> strokeWidth; // absent: filled

        bool operator==(const Part&) const = default;
    };

    std::vector<Part> parts;
    Paint paint = Paint::tint;

    bool operator==(const Layer&) const = default;
};

// The layers of a stamp, painted in order, each filled with the non-zero rule. New paths on
// every call.
std::vector<Layer> layers(ItemStampName name);

// The parts of a path with corners rounded by about r/2, keeping its extent: the path shrunk
// by r/2 on every side together with its stroke of width r. Unchanged when too small.
std::vector<Layer::Part> rounded(const platform::Path& path, double radius);

} // namespace StampArtwork

} // namespace vorn
