#include "VornRender/StepPlacement.hpp"

#include "VornRender/AutoPlacement.hpp"

#include <cmath>
#include <numbers>

namespace vorn {

std::vector<PixelPoint> besideCenters(const PixelRect& input, AnchorEdge edge, double d) {
    const PixelRect r = AutoPlacement::standardized(input);
    const double midX = (r.minX() + r.maxX()) / 2, midY = (r.minY() + r.maxY()) / 2;
    const double c = d / std::numbers::sqrt2;
    const PixelPoint left{r.minX() - d, midY}, right{r.maxX() + d, midY}, top{midX, r.minY() - d},
        bottom{midX, r.maxY() + d};
    switch (edge.value()) {
    case AnchorEdge::left:
        return {left};
    case AnchorEdge::right:
        return {right};
    case AnchorEdge::top:
        return {top};
    case AnchorEdge::bottom:
        return {bottom};
    case AnchorEdge::topLeft:
        return {{r.minX() - c, r.minY() - c}};
    case AnchorEdge::topRight:
        return {{r.maxX() + c, r.minY() - c}};
    case AnchorEdge::bottomLeft:
        return {{r.minX() - c, r.maxY() + c}};
    case AnchorEdge::bottomRight:
        return {{r.maxX() + c, r.maxY() + c}};
    case AnchorEdge::center:
    case AnchorEdge::automatic:
        return {left, right, top, bottom};
    }
    return {left, right, top, bottom};
}

} // namespace vorn
