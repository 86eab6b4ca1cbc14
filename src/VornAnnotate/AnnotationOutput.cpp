#include "VornAnnotate/AnnotationOutput.hpp"

#include <set>

namespace vorn {

std::vector<std::string> AnnotationOutput::unresolvedItemIDs() const {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& anchor : unresolved)
        if (seen.insert(anchor.itemID).second) ids.push_back(anchor.itemID);
    return ids;
}

PixelPoint AnnotationOutput::deliveredPoint(const PixelPoint& point) const {
    const auto& layout = render.layout;
    const double x = layout.scale * ((point.x - layout.crop.x) + layout.imageOrigin.x);
    const double y = layout.scale * ((point.y - layout.crop.y) + layout.imageOrigin.y);
    if (deliveryFactorX == 1 && deliveryFactorY == 1) return {x, y};
    return {deliveryFactorX * x, deliveryFactorY * y};
}

PixelRect AnnotationOutput::deliveredRect(const PixelRect& rect) const {
    const auto origin = deliveredPoint({rect.x, rect.y});
    const double width = rect.width * render.layout.scale;
    const double height = rect.height * render.layout.scale;
    if (deliveryFactorX == 1 && deliveryFactorY == 1) return {origin.x, origin.y, width, height};
    return {origin.x, origin.y, deliveryFactorX * width, deliveryFactorY * height};
}

} // namespace vorn
