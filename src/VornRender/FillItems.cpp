#include "VornRender/FillItems.hpp"

#include "VornRender/FillLayers.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"

#include <cmath>

namespace vorn {

using namespace render;

namespace {

std::optional<FloodFillRegion> fillRegion(RenderSession& session, const ItemFill& fill,
                                          std::size_t index, const PixelPoint& seed) {
    SessionSources& sources = session.sources();
    const SessionSources::FillKey key{index, seed.x, seed.y, fill.tolerance, fill.contiguous};
    if (const auto* known = sources.knownRegion(key)) return *known;

    const std::vector<Item> layers = FillLayers::below(std::int64_t(index), session.document.items,
                                                       session.options.drawsHiddenItems);
    const std::optional<PixelRect> fit = session.geometry().fitBounds();
    RenderOptions layerOptions = session.options;
    layerOptions.itemFit =
        fit ? RenderOptions::ItemFit::within(*fit) : RenderOptions::ItemFit::off();
    const auto makeImage = [&] {
        return FillLayers::image(layers, sources.sample(), sources.fill(), session.styleScale,
                                 session.resolver, layerOptions);
    };
    const auto search = [&] {
        return ShadowCompositing::hold(
            [&] { return FloodFill::region(makeImage(), seed, fill.tolerance, fill.contiguous); });
    };

    std::optional<FloodFillRegion> region;
    const std::optional<FillSource>& source = sources.fill();
    if (session.options.fillCache && source) {
        const FillSource keySource =
            layers.empty() ? *source : source->layered(layers, session.styleScale, fit);
        region = session.options.fillCache->region(keySource, makeImage, seed, fill.tolerance,
                                                   fill.contiguous);
    } else {
        region = search();
    }
    sources.rememberRegion(key, region);
    return region;
}

// One warning when the painted area lies over a blur or pixelate below the fill: its region
// comes from the picture before those effects, so its outline can give away what they hide.
void warnIfOverEffects(RenderSession& session, const PixelRect& paint, std::size_t index,
                       const std::string& fillID) {
    const auto& items = session.document.items;
    for (std::size_t i = 0; i < index && i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.isHidden && !session.options.drawsHiddenItems) continue;
        const Region* region = nullptr;
        if (const auto* blur = item.kind.as<ItemBlur>())
            region = &blur->rect;
        else if (const auto* pixelate = item.kind.as<ItemPixelate>())
            region = &pixelate->rect;
        if (!region) continue;
        PixelRect rect;
        if (const auto fixed = region->pixelRect()) {
            rect = *fixed;
        } else {
            if (!session.resolver) continue;
            try {
                rect = region->resolve(*session.resolver);
            } catch (const std::exception&) {
                continue;
            }
        }
        if (!isFinite(rect)) continue;
        const auto common = toPixelRect(toRect(rect)).intersection(paint);
        if (!common || !(common->width > 0 && common->height > 0)) continue;
        const std::string kind(item.kind.name().rawValue());
        session.warn(std::string(RenderWarning::Code::fillOverEffect), fillID,
                     "this fill covers " + kind + " item '" + item.id +
                         "' below it; its region comes from the image before " +
                         "effects, so it can show the shape of what the " + kind +
                         " hides. Move the fill below it or use redact");
        return;
    }
}

} // namespace

ItemGeometry drawFill(const ItemDrawing& d) {
    RenderSession& session = d.session;
    const auto& fill = d.payload<ItemFill>();
    const PixelPoint seed = session.geometry().resolvePoint(fill.at, AnchorEdge::center);
    if (!std::isfinite(seed.x) || !std::isfinite(seed.y))
        RenderErrors::throwInvalidGeometry("point is not finite");

    ItemGeometry geometry;
    geometry.points["at"] = seed;
    const std::optional<FloodFillRegion> region = fillRegion(session, fill, d.index, seed);
    if (region) {
        geometry.rects["effect"] = region->bounds;
        geometry.bounds = region->bounds;
    } else {
        geometry.bounds = PixelRect{seed.x, seed.y, 0, 0};
    }
    if (!d.paint) return geometry;

    if (!region) {
        const bool outside = seed.x < 0 || seed.y < 0 || seed.x >= session.original.width() ||
                             seed.y >= session.original.height();
        if (outside)
            session.warn(std::string(RenderWarning::Code::invalidGeometry), std::nullopt,
                         "the fill's seed point is outside the image, so nothing was filled");
        return geometry;
    }

    const auto paintRect = toPixelRect(toRect(region->bounds).integral())
                               .intersection(toPixelRect(toRect(session.layout.crop).integral()));
    if (!paintRect || paintRect->width < 1 || paintRect->height < 1) return geometry;
    const auto mask = region->croppedMask(*paintRect);
    if (!mask) return geometry;
    warnIfOverEffects(session, *paintRect, d.index, d.item.id);

    const RGBAColor color = d.style.resolved.fill.value_or(d.style.resolved.color);
    const platform::Rect bounds = toRect(*paintRect);
    session.withItemLayer(d.style.resolved, bounds, platform::BlendMode::normal, [&] {
        platform::GraphicsContext& ctx = session.ctx;
        ctx.saveState();
        ctx.clipToMask(*mask, bounds);
        ctx.setFillColor(sRGB(color));
        ctx.fillRect(bounds);
        ctx.restoreState();
    });
    return geometry;
}

} // namespace vorn
