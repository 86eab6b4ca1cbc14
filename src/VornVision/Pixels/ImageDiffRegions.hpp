#pragma once

#include "VornVision/Pixels/ImageDiff.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace vorn {

// Turns a change map into a short ordered list of changed rectangles: changed pixels are
// counted in square cells, cells with enough of them are joined with their eight neighbours,
// groups close together are merged and groups small in both directions dropped.
namespace ImageDiffRegions {

// Half-open pixel bounds. The default is the empty box, whose union with any box is that box.
struct Box {
    std::int64_t x0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t y0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t x1 = std::numeric_limits<std::int64_t>::min();
    std::int64_t y1 = std::numeric_limits<std::int64_t>::min();

    bool isEmpty() const { return x0 >= x1 || y0 >= y1; }
    void unite(const Box& other);
    bool operator==(const Box&) const = default;
};

struct Component {
    Box box; // tight around the group's changed pixels
    std::int64_t pixels = 0;
    std::int64_t deltaSum = 0;

    bool operator==(const Component&) const = default;
};

// Changed regions ordered by y, then x. The options have been validated.
std::vector<ImageDiffRegion> regions(const ChangeBitmap& bitmap, const ImageDiffOptions& options);

// Joins components whose boxes lie at most `gap` pixels apart, repeating until nothing joins.
std::vector<Component> merge(std::vector<Component> components, double gap);

// At most `maximum` regions, the largest by area kept, ordered by y, then x; and how many
// were dropped.
struct Limited {
    std::vector<ImageDiffRegion> regions;
    std::int64_t dropped = 0;
};
Limited limit(std::vector<ImageDiffRegion> regions, int maximum);

} // namespace ImageDiffRegions

} // namespace vorn
