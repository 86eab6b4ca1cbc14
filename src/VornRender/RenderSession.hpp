#pragma once

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Image/Image.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/ItemBlur.hpp"
#include "VornDocument/Markup/ItemImage.hpp"
#include "VornDocument/Markup/ItemMagnifier.hpp"
#include "VornDocument/Markup/ItemPixelate.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/ItemSpotlight.hpp"
#include "VornDocument/Markup/Region.hpp"
#include "VornDocument/Markup/Shadow.hpp"
#include "VornRender/RenderTypes.hpp"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The whole-pixel runs a rectangle turned about its centre touches. Pure functions.
namespace PixelCoverage {
std::vector<PixelRect> obscuringRuns(const PixelRect& rect, double degrees);
}

// The state of one render, used by one thread from creation until draw() returns. The renderer
// creates it with every field set; draw() paints the picture and the items in document order
// into `ctx`, whose user space is frame pixels (top-left origin, y down) scaled by the layout.
// Items are drawn in content-image pixels.
class RenderSession {
public:
    // How the items of one kind are drawn: the item, its index in the document, its style and
    // whether to paint (false: only measure). Throws VornError for input it cannot draw.
    using ItemDrawer = ItemGeometry (*)(RenderSession&, const Item&, std::size_t index,
                                        const ItemStyle&, bool paint);
    // Drawers by kind; a kind without one is skipped by the item loop.
    static const std::array<ItemDrawer, ItemKindName::allCases.size()>& itemDrawers();

    RenderSession(platform::GraphicsContext& context, Document document, platform::Image original,
                  const AnchorResolving* resolver, RenderOptions options, RenderLayout layout,
                  platform::ColorSpaceName workingSpace, double deviceScale, double rasterScale,
                  double styleScale, std::vector<RenderWarning> warnings);

    platform::GraphicsContext& ctx;
    Document document;
    platform::Image original; // the content image
    const AnchorResolving* resolver;
    RenderOptions options;
    RenderLayout layout;
    platform::ColorSpaceName workingSpace;
    double deviceScale;
    double rasterScale;
    double styleScale;
    std::vector<RenderWarning> warnings;
    std::map<std::size_t, std::vector<PixelRect>> redactCoverage;
    std::optional<platform::Image> cachedVisibleSource;
    bool spotlightsDrawn = false;
    std::optional<std::string> currentItemID;
    bool currentItemIsObstacle = false;

    // Draws the picture and the items; problems become warnings. One resolved item per
    // document item, in document order.
    std::vector<ResolvedItem> draw();

    // The session's watermark plan, computed on first use (none until watermarks are drawn).
    const std::optional<WatermarkPlan>& watermarkPlan();

    // The region's rectangle in content pixels. Throws anchor_not_resolved without a resolver
    // for an anchor, render_invalid_geometry for a rectangle that is not finite or has no area.
    PixelRect rect(const Region& region, bool circumscribing);
    // The padded bands over the recognised words of a text-only item, or nothing (the caller
    // then covers the whole rectangle).
    std::optional<std::vector<PixelRect>> textOnlyBands(const PixelRect& rect, ItemKindName kind,
                                                        bool textOnly);
    // The pixel runs a redaction covers, cached per item index.
    const std::vector<PixelRect>& redactRuns(const ItemRedact& redact, std::size_t index);
    // The content image with the drawn redactions burned in, cut to the crop, one pixel per
    // image pixel, in the working space. Made once per session.
    const platform::Image& makeVisibleSource();
    ItemStyle itemStyle(const Item& item, bool reportingProblems);
    void applyShadow(const Shadow& shadow);

    ItemGeometry drawBlur(const ItemBlur& blur, const ItemStyle& style, bool paint);
    ItemGeometry drawPixelate(const ItemPixelate& pixelate, const Item& item, bool paint);
    ItemGeometry drawRedact(const ItemRedact& redact, std::size_t index, bool paint);
    ItemGeometry drawSpotlight(const ItemSpotlight& spotlight, const ItemStyle& style, bool paint);
    ItemGeometry drawMagnifier(const ItemMagnifier& magnifier, const ItemStyle& style, bool paint);
    ItemGeometry drawImageItem(const ItemImage& image, const ItemStyle& style, bool paint);
    // Clips to the union of the runs, each widened to whole device pixels, without
    // antialiasing.
    void clip(const std::vector<PixelRect>& runs);

private:
    struct EffectRuns {
        PixelRect rect;
        std::vector<PixelRect> clipRuns;
        std::optional<PixelRect> effect; // present when at least 1 × 1 pixel
    };
    EffectRuns effectRuns(const Region& region, double rotation, bool textOnly, ItemKindName kind);
    void fillWholePixels(const std::vector<PixelRect>& runs);
    void drawItems();
    void record(const VornError& error, const std::string& itemID);

    std::vector<ResolvedItem> m_resolved;
    std::optional<std::optional<WatermarkPlan>> m_watermarkPlan;
};

} // namespace vorn
