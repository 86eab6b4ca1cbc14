#include "VornRender/EffectItems.hpp"

#include "Platform/Graphics/ImageFilters.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Markup/ItemBlur.hpp"
#include "VornDocument/Markup/ItemImage.hpp"
#include "VornDocument/Markup/ItemMagnifier.hpp"
#include "VornDocument/Markup/ItemPixelate.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/ItemSpotlight.hpp"
#include "VornRender/Effects.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

using namespace render;

namespace {

using platform::Color;
using platform::Path;
using platform::Point;
using platform::Rect;

Rect centred(Point centre, double width, double height) {
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

// What a cached effect image needs: an area within the source, in whole pixels.
PixelRect sourceArea(const PixelRect& effect, const RenderLayout& layout) {
    return {effect.x - layout.crop.x, effect.y - layout.crop.y, effect.width, effect.height};
}

// Each run widened to whole device pixels, so that no pixel is left partly covered.
void fillWholePixels(platform::GraphicsContext& ctx, const std::vector<PixelRect>& runs) {
    std::vector<Rect> rects;
    for (const PixelRect& run : runs) {
        const Rect user = toRect(run);
        rects.push_back(user.united(ctx.convertFromDevice(ctx.convertToDevice(user).integral())));
    }
    ctx.fillRects(rects);
}

// Clips to the union of the runs, each widened to whole device pixels, without antialiasing.
void clipToRuns(platform::GraphicsContext& ctx, const std::vector<PixelRect>& runs) {
    ctx.setShouldAntialias(false);
    std::vector<Rect> rects;
    for (const PixelRect& run : runs) {
        const Rect user = toRect(run);
        rects.push_back(user.united(ctx.convertFromDevice(ctx.convertToDevice(user).integral())));
    }
    ctx.clipToRects(rects);
}

// The area an effect item covers: its rectangle, the runs to clip to (none for a plain
// rectangle) and the covered area within the crop, present when at least 1 × 1 pixel.
struct EffectRuns {
    PixelRect rect;
    std::vector<PixelRect> clipRuns;
    std::optional<PixelRect> effect;
};

EffectRuns effectRuns(RenderSession& session, const Region& region, double rotation, bool textOnly,
                      ItemKindName kind) {
    EffectRuns out;
    out.rect = session.geometry().rect(region, false);
    std::vector<PixelRect> runs;
    if (const auto bands = session.geometry().textOnlyBands(out.rect, kind, textOnly)) {
        for (const PixelRect& band : *bands) runs.push_back(band.integral());
        out.clipRuns = runs;
    } else if (!turns(rotation)) {
        runs.push_back(out.rect.integral());
    } else {
        runs = PixelCoverage::obscuringRuns(out.rect, rotation);
        out.clipRuns = runs;
    }
    if (runs.empty()) return out;
    PixelRect united = runs.front();
    for (const PixelRect& run : runs) united = united.merged(run);
    if (const auto effect = united.intersection(session.layout.crop);
        effect && effect->width >= 1 && effect->height >= 1)
        out.effect = effect;
    return out;
}

} // namespace

ItemGeometry drawBlur(const ItemDrawing& d) {
    const auto& blur = d.payload<ItemBlur>();
    RenderSession& session = d.session;
    auto& ctx = session.ctx;
    const EffectRuns runs =
        effectRuns(session, blur.rect, blur.rotation, blur.textOnly, ItemKindName::blur);
    ItemGeometry geometry;
    geometry.rects["rect"] = runs.rect;
    geometry.bounds = runs.rect;
    if (runs.effect) geometry.rects["effect"] = *runs.effect, geometry.bounds = *runs.effect;
    if (!d.paint || !runs.effect) return geometry;

    const PixelRect effect = *runs.effect;
    const double radius = std::isfinite(blur.radius) ? std::max(blur.radius, 0.0) : 12;
    const bool secure = blur.blurType == ItemBlurType::secure;
    if (!secure && radius == 0) return geometry;

    const platform::Image& source = session.sources().visible();
    const PixelRect area = sourceArea(effect, session.layout);
    std::optional<platform::Image> blurred;
    if (secure) {
        blurred = Effects::secureBlur(
            source, area, std::max(radius, 1.0), WorkingColorSpace::tag(session.workingSpace),
            Effects::seed(session.geometry().currentItemID().value_or(""), effect));
    } else {
        // Only the area and the reach of the kernel are read and only the area is worked out;
        // beyond the picture the edge pixels repeat.
        ShadowCompositing::withoutHold([&] {
            blurred = platform::gaussianBlur(source, std::min(radius, 4096.0),
                                             platform::FilterEdges::clamp, int(area.x), int(area.y),
                                             int(area.width), int(area.height));
        });
    }
    if (!blurred) {
        session.warn(std::string(RenderWarning::Code::invalidGeometry), std::nullopt,
                     "blur could not be rendered");
        return geometry;
    }
    ctx.setAlpha(secure ? 1 : d.style.resolved.opacity);
    if (!runs.clipRuns.empty()) clipToRuns(ctx, runs.clipRuns);
    ctx.saveState();
    ctx.setInterpolationQuality(secure ? platform::InterpolationQuality::none
                                       : platform::InterpolationQuality::high);
    ctx.drawImage(*blurred, toRect(effect));
    ctx.restoreState();
    return geometry;
}

ItemGeometry drawPixelate(const ItemDrawing& d) {
    const auto& pixelate = d.payload<ItemPixelate>();
    const Item& item = d.item;
    RenderSession& session = d.session;
    auto& ctx = session.ctx;
    const EffectRuns runs = effectRuns(session, pixelate.rect, pixelate.rotation, pixelate.textOnly,
                                       ItemKindName::pixelate);
    ItemGeometry geometry;
    geometry.rects["rect"] = runs.rect;
    geometry.bounds = runs.rect;
    if (runs.effect) geometry.rects["effect"] = *runs.effect, geometry.bounds = *runs.effect;
    if (!d.paint || !runs.effect) return geometry;

    const double floor = session.options.minimumPixelateBlockSize;
    const double minimum = std::max(2.0, std::isfinite(floor) ? floor : 4.0);
    double block = std::isfinite(pixelate.blockSize) ? pixelate.blockSize : 12;
    if (block < minimum) {
        session.warn(std::string(RenderWarning::Code::valueClamped), item.id,
                     fmt::format("pixelate block size {} raised to the minimum {}",
                                 shortestDecimal(block), shortestDecimal(minimum)));
        block = minimum;
    }
    // Cells past the largest side of any render already make one colour.
    const int cell = int(std::min(std::round(block), 65536.0));
    const PixelRect effect = *runs.effect;
    const auto mosaic = Effects::mosaic(
        session.sources().visible(), sourceArea(effect, session.layout), cell,
        WorkingColorSpace::tag(session.workingSpace), 6, Effects::seed(item.id, effect));
    if (!mosaic) {
        session.warn(std::string(RenderWarning::Code::invalidGeometry), item.id,
                     "pixelate could not be rendered");
        return geometry;
    }
    ctx.saveState();
    ctx.clipToRect(toRect(effect));
    ctx.setShouldAntialias(false);
    if (!runs.clipRuns.empty()) clipToRuns(ctx, runs.clipRuns);
    ctx.saveState();
    ctx.setInterpolationQuality(platform::InterpolationQuality::none);
    ctx.drawImage(*mosaic, toRect(effect));
    ctx.restoreState();
    ctx.restoreState();
    return geometry;
}

ItemGeometry drawRedact(const ItemDrawing& d) {
    const auto& redact = d.payload<ItemRedact>();
    RenderSession& session = d.session;
    auto& ctx = session.ctx;
    const std::vector<PixelRect> runs = session.geometry().redactRuns(redact, d.index);
    ItemGeometry geometry;
    geometry.rects["rect"] = session.geometry().rect(redact.rect, false);
    PixelRect united = runs.front();
    for (const PixelRect& run : runs) united = united.merged(run);
    geometry.rects["effect"] = united;
    geometry.bounds = united;
    if (!d.paint) return geometry;
    ctx.setShouldAntialias(false);
    ctx.setAlpha(1);
    ctx.setFillColor(sRGB(redact.color, false));
    fillWholePixels(ctx, runs);
    return geometry;
}

ItemGeometry drawSpotlight(const ItemDrawing& d) {
    const auto& spotlight = d.payload<ItemSpotlight>();
    const ItemStyle& style = d.style;
    RenderSession& session = d.session;
    auto& ctx = session.ctx;
    const RenderLayout& layout = session.layout;
    const RenderOptions& options = session.options;
    ItemGeometry geometry;
    geometry.rects["rect"] = session.geometry().rect(spotlight.rect, false);
    geometry.bounds = layout.crop;
    // The first spotlight dims around every spotlight of the document at once.
    if (!d.paint || !session.takeSpotlightTurn()) return geometry;

    double dimAlpha = 0;
    std::vector<Effects::Hole> holes;
    for (const Item& item : session.document.items) {
        const auto* other = item.kind.as<ItemSpotlight>();
        if (!other || (item.isHidden && !options.drawsHiddenItems)) continue;
        PixelRect hole;
        try {
            hole = session.geometry().rect(other->rect, false);
        } catch (const VornError&) {
            continue; // reported by that item's own turn
        }
        const ItemStyle itemLook = *other == spotlight ? style : session.itemStyle(item, false);
        const double dim = !std::isfinite(other->dim) ? 0.6 : std::clamp(other->dim, 0.0, 1.0);
        dimAlpha = std::max(dimAlpha, itemLook.resolved.opacity * dim);
        const double unit = itemLook.unit;
        const auto bands =
            session.geometry().textOnlyBands(hole, ItemKindName::spotlight, other->textOnly);
        if (bands) {
            for (const PixelRect& band : *bands) {
                const double shorter = std::min(std::abs(band.width), std::abs(band.height));
                const double corner = std::min(shorter / 2, 2 * unit);
                holes.push_back({Path::roundedRect(toRect(band), corner, corner),
                                 std::min(shorter / 4, 3 * unit)});
            }
        } else {
            const Rect area = toRect(hole);
            const double shorter = std::min(area.width, area.height);
            holes.push_back({other->shape == ItemSpotlight::Shape::ellipse ? Path::ellipse(area)
                                                                           : Path::rect(area),
                             std::min(shorter / 4, 10 * unit)});
        }
    }
    if (!(dimAlpha > 0)) return geometry;

    const PixelRect& crop = layout.crop;
    double maskScale = session.rasterScale;
    const double longer = std::max(crop.width, crop.height);
    if (longer * maskScale > 4096) maskScale = 4096 / longer;
    const auto mask = Effects::dimMask(crop, holes, maskScale);
    if (!mask) {
        session.warn(std::string(RenderWarning::Code::invalidGeometry), std::nullopt,
                     "spotlight mask could not be rendered");
        return geometry;
    }
    // Black at the dim strength, let through by the mask: white dims fully, the holes not.
    platform::Image shade(mask->width(), mask->height(), platform::PixelFormat::argb32Premultiplied,
                          WorkingColorSpace::tag(session.workingSpace));
    for (int y = 0; y < mask->height(); ++y) {
        const std::uint8_t* in = mask->row(y);
        std::uint8_t* out = shade.mutableRow(y);
        for (int x = 0; x < mask->width(); ++x) {
            const auto alpha = static_cast<std::uint32_t>(std::lround(dimAlpha * in[x]));
            const std::uint32_t word = alpha << 24;
            std::memcpy(out + std::size_t(x) * 4, &word, 4);
        }
    }
    ctx.saveState();
    ctx.setInterpolationQuality(platform::InterpolationQuality::high);
    ctx.drawImage(shade, toRect(crop));
    ctx.restoreState();
    return geometry;
}

ItemGeometry drawMagnifier(const ItemDrawing& d) {
    const auto& magnifier = d.payload<ItemMagnifier>();
    const ItemStyle& style = d.style;
    RenderSession& session = d.session;
    auto& ctx = session.ctx;
    const RenderLayout& layout = session.layout;
    const Rect source = toRect(session.geometry().rect(magnifier.source, false));
    const Point c = source.center();
    std::optional<Rect> display;
    if (magnifier.display) display = toRect(session.geometry().rect(*magnifier.display, false));
    std::optional<double> zoom;
    if (magnifier.zoom && std::isfinite(*magnifier.zoom) && *magnifier.zoom > 0)
        zoom = magnifier.zoom;

    Rect shown, target;
    if (!display && !zoom) {
        throw VornError(RenderErrors::invalidGeometry,
                        "a magnifier needs a display rect, a zoom, or both");
    } else if (!display) {
        shown = source;
        target = centred(c, *zoom * source.width, *zoom * source.height);
    } else if (zoom) {
        target = *display;
        shown = centred(c, target.width / *zoom, target.height / *zoom);
    } else {
        target = *display;
        const double k = std::max(target.width / source.width, target.height / source.height);
        shown = centred(c, target.width / k, target.height / k);
    }

    const double aspect = target.width / target.height;
    const Path shape = aspect > 0.9 && aspect < 1.1
                           ? Path::ellipse(target)
                           : Path::roundedRect(target, 0.12 * std::min(target.width, target.height),
                                               0.12 * std::min(target.width, target.height));
    const double halfStroke = style.resolved.strokeWidth / 2;
    const Rect bounds = target.insetBy(-halfStroke, -halfStroke);

    ItemGeometry geometry;
    geometry.rects["source"] = toPixelRect(source);
    geometry.rects["display"] = toPixelRect(target);
    geometry.rects["rect"] = toPixelRect(shown);
    geometry.bounds = toPixelRect(bounds);
    if (!d.paint) return geometry;

    ctx.saveState();
    const auto loupe = [&] {
        ctx.saveState();
        ctx.clipToPath(shape);
        ctx.setFillColor(Color::sRGB(0.12, 0.12, 0.12, 1));
        ctx.fillRect(target);
        const Rect crop = toRect(layout.crop);
        const double m = target.width / shown.width;
        if (auto inside = shown.intersected(crop)) {
            if (auto visible = inside->integral().intersected(crop);
                visible && visible->width >= 1 && visible->height >= 1) {
                const PixelRect area = sourceArea(toPixelRect(*visible), layout);
                if (auto pixels =
                        platform::crop(session.sources().visible(), int(std::lround(area.x)),
                                       int(std::lround(area.y)), int(std::lround(area.width)),
                                       int(std::lround(area.height)))) {
                    ctx.setInterpolationQuality(m >= 3 ? platform::InterpolationQuality::none
                                                       : platform::InterpolationQuality::high);
                    ctx.drawImage(*pixels, {target.x + m * (visible->x - shown.x),
                                            target.y + m * (visible->y - shown.y),
                                            m * visible->width, m * visible->height});
                }
            }
        }
        ctx.restoreState();
        if (style.resolved.strokeWidth > 0) {
            ctx.setStrokeColor(sRGB(style.resolved.color));
            ctx.setLineWidth(style.resolved.strokeWidth);
            ctx.strokePath(shape);
        }
    };
    session.withItemLayer(style.resolved, bounds, platform::BlendMode::normal, loupe);
    ctx.restoreState();
    return geometry;
}

ItemGeometry drawImageItem(const ItemDrawing& d) {
    const auto& image = d.payload<ItemImage>();
    const ItemStyle& style = d.style;
    RenderSession& session = d.session;
    auto& ctx = session.ctx;
    const Rect area = toRect(session.geometry().rect(image.rect, false));
    const auto picture = session.options.assets.find(image.asset);
    if (picture == session.options.assets.end())
        throw VornError(RenderErrors::missingAsset,
                        fmt::format("asset '{}' was not supplied", image.asset));

    std::optional<platform::AffineTransform> turn;
    if (turns(image.rotation)) {
        const Point c = area.center();
        turn = platform::AffineTransform::translation(-c.x, -c.y)
                   .concatenated(platform::AffineTransform::rotation(image.rotation * M_PI / 180))
                   .concatenated(platform::AffineTransform::translation(c.x, c.y));
    }
    const Rect bounds = turn ? turn->apply(area) : area;
    ItemGeometry geometry;
    geometry.rects["rect"] = toPixelRect(area);
    geometry.bounds = toPixelRect(bounds);
    if (!d.paint) return geometry;

    ctx.saveState();
    session.withItemLayer(style.resolved, bounds, platform::BlendMode::normal, [&] {
        if (turn) ctx.concatenate(*turn);
        ctx.saveState();
        ctx.setInterpolationQuality(platform::InterpolationQuality::high);
        ctx.drawImage(picture->second, area);
        ctx.restoreState();
    });
    ctx.restoreState();
    return geometry;
}

} // namespace vorn
