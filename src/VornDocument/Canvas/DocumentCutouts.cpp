#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Document/Document.hpp"

#include <cmath>
#include <utility>

namespace vorn {

void Document::setCutouts(std::vector<Cutout> cutouts) {
    const CutoutMap before = canvas.cutoutMap();
    canvas.cutouts = std::move(cutouts);
    const CutoutMap after = canvas.cutoutMap();
    // Lists that differ only in what building the map removes (order, merged or empty strips)
    // move nothing.
    if (before == after) return;

    const auto point = [&](PixelPoint value) {
        return after.point(before.originalPoint(value, CutoutMap::Side::after));
    };
    const auto rect = [&](PixelRect value) {
        PixelRect out = after.rect(before.originalRect(value));
        // Something that had an extent keeps at least a pixel of it, on the seam when its
        // content was cut away.
        if (value.width > 0 && out.width < 1) out.width = 1;
        if (value.height > 0 && out.height < 1) out.height = 1;
        return out;
    };
    for (Item& item : items) item = item.mappingPixelGeometry(point, rect);
    if (crop) crop = rect(*crop);
}

Document Document::settingCutouts(std::vector<Cutout> cutouts) const {
    Document copy = *this;
    copy.setCutouts(std::move(cutouts));
    return copy;
}

} // namespace vorn
