#include "VornRender/RenderSession.hpp"

#include "VornRender/DashLayout.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/ShadowCompositing.hpp"

#include <algorithm>
#include <cmath>

// Item layers, shadows and strokes.

namespace vorn {

using namespace render;

namespace {

platform::LineCap lineCap(Stroke::LineCap cap) {
    switch (cap) {
    case Stroke::LineCap::butt:
        return platform::LineCap::butt;
    case Stroke::LineCap::round:
        return platform::LineCap::round;
    case Stroke::LineCap::square:
        return platform::LineCap::square;
    }
    return platform::LineCap::round;
}

// A cap that is not butt reaches half the width past each end of every dash.
double capExtension(const ResolvedStyle& style, double width) {
    return style.cap != Stroke::LineCap::butt && std::isfinite(width) && width > 0 ? width : 0;
}

} // namespace

void RenderSession::withItemLayer(const ResolvedStyle& style, const platform::Rect& bounds,
                                  platform::BlendMode blend, const std::function<void()>& body) {
    ctx.saveState();
    const double opacity = std::min(style.opacity, 1.0);
    if (!(opacity > 0)) { // NaN too: nothing is drawn, not even a shadow
        ctx.restoreState();
        return;
    }
    if (opacity == 1 && !style.shadow && blend == platform::BlendMode::normal) {
        body();
        ctx.restoreState();
        return;
    }
    // One layer, so that overlapping parts of the item blend once and cast one shadow.
    ctx.setBlendMode(blend);
    ctx.setAlpha(opacity);
    platform::Rect area = bounds;
    if (style.shadow) {
        applyShadow(*style.shadow);
        const double grow = 2 * style.shadow->radius + std::max(std::abs(style.shadow->offsetX),
                                                                std::abs(style.shadow->offsetY));
        area = area.insetBy(-grow, -grow);
    }
    ctx.beginTransparencyLayer(area.insetBy(-2, -2));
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

void RenderSession::applyShadow(const Shadow& shadow) {
    // The drawing layer takes shadow offset and blur in device pixels, y downwards, untouched
    // by the render scale: hence the factor.
    ctx.setShadow(platform::Shadow{shadow.offsetX * deviceScale, shadow.offsetY * deviceScale,
                                   shadow.radius * deviceScale, sRGB(shadow.color)});
}

void RenderSession::setStroke(const ResolvedStyle& style, double width, const RGBAColor& color,
                              bool dashed) {
    ctx.setLineWidth(width);
    ctx.setStrokeColor(sRGB(color));
    ctx.setLineCap(lineCap(style.cap));
    ctx.setLineJoin(platform::LineJoin::round);
    const double extension = capExtension(style, width);
    if (dashed) {
        if (const auto pattern = DashLayout::visible(style.dash, extension)) {
            const DashLayout::Dash dash =
                DashLayout::coreGraphicsDash(extension / 2, *pattern, extension);
            ctx.setLineDash({dash.phase, dash.lengths});
            return;
        }
    }
    ctx.setLineDash({});
}

void RenderSession::strokeFitted(const platform::Path& path, const ResolvedStyle& style,
                                 double width) {
    if (!DashLayout::normalized(style.dash)) {
        ctx.setLineDash({});
        ctx.strokePath(path);
        return;
    }
    for (const DashLayout::Run& run :
         DashLayout::runs(path, style.dash, capExtension(style, width))) {
        ctx.setLineDash({run.phase, run.lengths});
        ctx.strokePath(run.path);
    }
    ctx.setLineDash({});
}

} // namespace vorn
