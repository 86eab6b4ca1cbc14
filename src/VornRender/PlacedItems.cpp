#include "VornRender/PlacedItems.hpp"

#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace render;

PixelPoint PlacedItems::resolvedPoint(RenderSession& session, const Position& position) {
    const PixelPoint point = session.geometry().resolvePoint(position, AnchorEdge::center);
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    return point;
}

bool PlacedItems::isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

void PlacedItems::drawWithOpacity(RenderSession& session, const ResolvedStyle& style,
                                  const platform::Rect& bounds, const std::function<void()>& body) {
    session.withItemLayer(style, bounds, platform::BlendMode::normal, body);
}

} // namespace vorn
