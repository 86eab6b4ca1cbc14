#include "VornRender/PlacedItems.hpp"

#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace render;

PixelPoint PlacedItems::resolvedPoint(RenderSession& session, const Position& position) {
    const PixelPoint point = session.resolvePoint(position, AnchorEdge::center);
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    return point;
}

bool PlacedItems::isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

void PlacedItems::placeBody(RenderSession& session, const PixelRect& body) {
    if (session.currentItemIsObstacle && isFinite(body)) session.placedBodies.push_back(body);
}

void PlacedItems::drawWithOpacity(RenderSession& session, const ResolvedStyle& style,
                                  const platform::Rect& bounds, const std::function<void()>& body) {
    auto& ctx = session.ctx;
    ctx.saveState();
    const double opacity = std::clamp(style.opacity, 0.0, 1.0);
    if (!(opacity > 0)) {
        ctx.restoreState();
        return;
    }
    if (opacity == 1 && !style.shadow) {
        body();
        ctx.restoreState();
        return;
    }
    ctx.setBlendMode(platform::BlendMode::normal);
    ctx.setAlpha(opacity);
    platform::Rect area = bounds;
    if (style.shadow) {
        session.applyShadow(*style.shadow);
        area = outset(area, 2 * style.shadow->radius +
                                std::max(std::abs(style.shadow->offsetX), std::abs(style.shadow->offsetY)));
    }
    ctx.beginTransparencyLayer(outset(area, 2));
    try {
        body();
    } catch (...) {
        ctx.endTransparencyLayer();
        ctx.restoreState();
        throw;
    }
    if (style.shadow)
        ShadowCompositing::serialized([&] { ctx.endTransparencyLayer(); });
    else
        ctx.endTransparencyLayer();
    ctx.restoreState();
}

} // namespace vorn
