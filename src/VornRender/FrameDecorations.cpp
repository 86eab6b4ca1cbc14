#include "VornRender/RenderSession.hpp"

#include "VornRender/EdgeGeometry.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WallpaperArt.hpp"

#include <algorithm>
#include <cmath>

// The canvas around the image: background, inset plate, image shape, border and the mark's
// corner.

namespace vorn {

using namespace render;

namespace {

void paintGradient(platform::GraphicsContext& context, const std::vector<RGBAColor>& colors,
                   double angle, const platform::Rect& rect) {
    platform::Gradient gradient;
    const double last = double(colors.size() - 1);
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.stops.push_back({double(i) / last, sRGB(colors[i])});
    // The axis spans the rectangle exactly along its direction; y grows downwards, so 90 runs
    // from top to bottom.
    const double a = (std::isfinite(angle) ? angle : 90) * M_PI / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double half = (std::abs(c * rect.width) + std::abs(s * rect.height)) / 2;
    const platform::Point mid = rect.center();
    context.saveState();
    context.clipToRect(rect);
    context.drawLinearGradient(gradient, {mid.x - c * half, mid.y - s * half},
                               {mid.x + c * half, mid.y + s * half}, platform::GradientExtend::pad);
    context.restoreState();
}

} // namespace

platform::Rect RenderSession::imageRect() const {
    return {layout.imageOrigin.x, layout.imageOrigin.y, layout.crop.width, layout.crop.height};
}

double RenderSession::imageCornerRadius() const {
    if (!options.drawsFrame || document.canvas.hasLiftedSubject()) return 0;
    const double radius = std::max(document.canvas.cornerRadius, 0.0);
    if (!std::isfinite(radius)) return 0;
    return std::min(radius, std::min(layout.crop.width, layout.crop.height) / 2);
}

const std::optional<EdgeEffect>& RenderSession::shownEdgeEffect() const {
    // A lifted subject has no edge of its own to tear or fade, and without the frame the image
    // is shown plain.
    static const std::optional<EdgeEffect> none;
    if (!options.drawsFrame || document.canvas.hasLiftedSubject()) return none;
    return document.canvas.edgeEffect;
}

platform::Path RenderSession::imageShape() const {
    return EdgeGeometry::outline(imageRect(), shownEdgeEffect(), imageCornerRadius());
}

void RenderSession::clipToImageShape() {
    ctx.clipToPath(imageShape());
    // The mask is made at the render's resolution but never past 4096 pixels on its longer
    // side: a smooth ramp loses nothing when stretched, and a huge export keeps its memory.
    const double longer = std::max(layout.crop.width, layout.crop.height) * rasterScale;
    const double scale = longer > 4096 ? rasterScale * 4096 / longer : rasterScale;
    if (auto fade = EdgeGeometry::fadeMask({layout.crop.width, layout.crop.height},
                                           shownEdgeEffect(), scale))
        ctx.clipToMask(*fade, imageRect());
}

double RenderSession::insetWidth() const {
    // The plate never reaches past the frame: its width is limited by the free space between
    // the image and each frame edge.
    if (!document.canvas.inset) return 0;
    const double width = document.canvas.inset->width;
    if (!std::isfinite(width) || width <= 0) return 0;
    const platform::Rect image = imageRect();
    const double space = std::min({image.minX(), image.minY(), layout.frameWidth - image.maxX(),
                                   layout.frameHeight - image.maxY()});
    return std::max(0.0, std::min(width, space));
}

void RenderSession::drawInsetPlate(double width) {
    const platform::Rect plate = imageRect().insetBy(-width, -width);
    const double radius = imageCornerRadius() + width;
    const platform::Path path = platform::Path::roundedRect(plate, radius, radius);
    ctx.saveState();
    bool layer = false;
    if (frameShadowCounts()) {
        const Shadow& shadow = *document.canvas.shadow;
        applyShadow(shadow);
        const double dx = 3 * shadow.radius + std::abs(shadow.offsetX);
        const double dy = 3 * shadow.radius + std::abs(shadow.offsetY);
        ctx.beginTransparencyLayer(plate.insetBy(-dx, -dy));
        layer = true;
    }
    ctx.setFillColor(sRGB(document.canvas.inset->color));
    ctx.fillPath(path, platform::FillRule::winding);
    if (layer) ShadowCompositing::serialized([&] { ctx.endTransparencyLayer(); });
    ctx.restoreState();
}

void RenderSession::drawBorder() {
    const auto& border = document.canvas.border;
    if (!border || !std::isfinite(border->width) || border->width <= 0 || border->color.alpha == 0)
        return;
    // Stroked twice as wide and clipped to the shape: the border lies inside the image edge.
    const platform::Path shape = imageShape();
    ctx.saveState();
    ctx.clipToPath(shape);
    ctx.setLineWidth(2 * border->width);
    ctx.setLineJoin(platform::LineJoin::miter);
    ctx.setLineDash({});
    ctx.setStrokeColor(sRGB(border->color));
    ctx.strokePath(shape);
    ctx.restoreState();
}

bool RenderSession::paintBackground(const CanvasBackground& background, const platform::Rect& rect,
                                    platform::GraphicsContext& context) const {
    switch (background.kind()) {
    case CanvasBackground::Kind::solid:
        context.saveState();
        context.setFillColor(sRGB(std::get<CanvasBackground::Solid>(background.value).color));
        context.fillRect(rect);
        context.restoreState();
        return true;
    case CanvasBackground::Kind::gradient: {
        const auto& gradient = std::get<CanvasBackground::Gradient>(background.value);
        if (gradient.colors.empty()) return true;
        if (gradient.colors.size() == 1) {
            context.saveState();
            context.setFillColor(sRGB(gradient.colors.front()));
            context.fillRect(rect);
            context.restoreState();
            return true;
        }
        paintGradient(context, gradient.colors, gradient.angle, rect);
        return true;
    }
    case CanvasBackground::Kind::image: {
        const auto found =
            options.assets.find(std::get<CanvasBackground::Image>(background.value).asset);
        if (found == options.assets.end()) return false;
        const platform::Image& picture = found->second;
        context.saveState();
        context.clipToRect(rect);
        context.setInterpolationQuality(platform::InterpolationQuality::high);
        if (picture.width() > 0 && picture.height() > 0) {
            // Aspect fill: the larger factor covers the rectangle, centred, the rest clipped.
            const double k = std::max(rect.width / picture.width(), rect.height / picture.height());
            const double w = picture.width() * k, h = picture.height() * k;
            const platform::Point mid = rect.center();
            context.drawImage(picture, {mid.x - w / 2, mid.y - h / 2, w, h});
        } else {
            context.drawImage(picture, rect);
        }
        context.restoreState();
        return true;
    }
    case CanvasBackground::Kind::wallpaper:
        return WallpaperArt::draw(std::get<CanvasBackground::Wallpaper>(background.value).id,
                                  context, rect);
    }
    return true;
}

void RenderSession::drawBackground(const CanvasBackground& background, const platform::Rect& rect) {
    if (paintBackground(background, rect, ctx)) return;
    if (background.kind() == CanvasBackground::Kind::wallpaper)
        warn(std::string(RenderWarning::Code::missingAsset), std::nullopt,
             "wallpaper '" + std::get<CanvasBackground::Wallpaper>(background.value).id +
                 "' is not built into this version; drew a plain gradient");
    else
        warn(std::string(RenderWarning::Code::missingAsset), std::nullopt,
             "background image '" + std::get<CanvasBackground::Image>(background.value).asset +
                 "' was not supplied");
}

CanvasMark RenderSession::markAvoidingWatermark(CanvasMark mark) const {
    const auto& watermark = document.canvas.watermark;
    if (!watermark || watermark->anchor != CanvasWatermark::Anchor::frame || watermark->tile)
        return mark;
    using P = CanvasWatermark::Position;
    using C = CanvasMark::Corner;
    const auto sameCorner = [&](C corner) {
        switch (corner.value()) {
        case C::topLeft:
            return watermark->position == P::topLeft;
        case C::topRight:
            return watermark->position == P::topRight;
        case C::bottomLeft:
            return watermark->position == P::bottomLeft;
        case C::bottomRight:
            return watermark->position == P::bottomRight;
        }
        return false;
    };
    if (!sameCorner(mark.corner)) return mark;
    switch (mark.corner.value()) {
    case C::topLeft:
        mark.corner = C::topRight;
        break;
    case C::topRight:
        mark.corner = C::topLeft;
        break;
    case C::bottomLeft:
        mark.corner = C::bottomRight;
        break;
    case C::bottomRight:
        mark.corner = C::bottomLeft;
        break;
    }
    return mark;
}

} // namespace vorn
