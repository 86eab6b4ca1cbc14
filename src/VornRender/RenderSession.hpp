#pragma once

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/Text/FontDescription.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/CanvasBackground.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/AnchorEdge.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/Region.hpp"
#include "VornDocument/Markup/Shadow.hpp"
#include "VornRender/CoverCheck.hpp"
#include "VornRender/FloodFillCache.hpp"
#include "VornRender/FramePainter.hpp"
#include "VornRender/FrameWatermark.hpp"
#include "VornRender/ItemDrawing.hpp"
#include "VornRender/RenderTypes.hpp"
#include "VornRender/SessionGeometry.hpp"
#include "VornRender/SessionSources.hpp"
#include "VornRender/WatermarkArt.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The whole-pixel runs a rectangle turned about its centre touches; filling every run without
// antialiasing covers exactly those pixels. Pure functions.
namespace PixelCoverage {
// Row by row, vertically adjacent rows of equal extent joined into one run.
std::vector<PixelRect> runs(const PixelRect& rect, double degrees);
// The turned runs together with the unturned rectangle's whole-pixel bounds, merged per row:
// an effect that hides errs towards covering more.
std::vector<PixelRect> obscuringRuns(const PixelRect& rect, double degrees);
} // namespace PixelCoverage

// The state of one render of one document into one context. A render entry point creates it
// with everything it needs, calls draw() once and then reads warnings(). draw() paints the
// canvas frame, the visible image and every item in document order through the drawer of its
// kind (ItemDrawing.hpp), and returns one resolved item per document item.
//
// Used by one thread from creation until draw() returns; nothing in it is locked. Renders on
// other threads meet it only in the process-wide compositing lock (ShadowCompositing), which
// the entry point holds shared around the whole render.
//
// Coordinates: at draw() entry the context is in frame units (top-left origin, y down; the
// creator has applied the render scale). Items, anchors and the crop are in image pixels; the
// image pixel p lies at p + imageOrigin − crop origin in frame units.
class RenderSession {
public:
    // Stores the arguments, computes the style scale (options.styleScale, else the canvas
    // scale; 1 when not positive and finite). Draws nothing.
    RenderSession(platform::GraphicsContext& context, Document document, platform::Image original,
                  const AnchorResolving* resolver, RenderOptions options, RenderLayout layout,
                  platform::ColorSpaceName workingSpace, double deviceScale, double rasterScale,
                  std::vector<RenderWarning> initialWarnings,
                  std::optional<FillSource> fillSourceBase = std::nullopt,
                  std::optional<FillSource> inheritedFillSource = std::nullopt);
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;

    platform::GraphicsContext& ctx;
    const Document document;               // as drawn: cut-outs applied
    const platform::Image original;        // the image the items lie on, in image pixels
    const AnchorResolving* const resolver; // may be null
    const RenderOptions options;
    const RenderLayout layout;
    const platform::ColorSpaceName workingSpace;
    // Device pixels per frame unit: multiplies shadow offsets and blur radii.
    const double deviceScale;
    // Pixels per frame unit of the masks the session rasterises itself.
    const double rasterScale;
    const double styleScale; // image pixels per style point

    // Draws the frame, the image and every item. Never throws: problems become warnings.
    std::vector<ResolvedItem> draw();

    // The warnings in the order they arose, the creator's first.
    const std::vector<RenderWarning>& warnings() const { return m_warnings; }
    // Hands the warnings over once the render is done; the session keeps none.
    std::vector<RenderWarning> takeWarnings() { return std::move(m_warnings); }
    // Appends a warning; item drawers report their own problems through it.
    void warn(std::string code, std::optional<std::string> itemID, std::string message);
    void warn(RenderWarning warning);

    // Where the items lie, in image pixels, and what placed items ask later ones to avoid.
    SessionGeometry& geometry() { return m_geometry; }

    // The item's geometry measured by its drawer without painting; the graphics state is
    // restored also when the measurement throws.
    ItemGeometry geometryOnly(const Item& item, std::size_t index, const ItemStyle& style);

    // --- Style (resolution of one item's style; at most one unknown_preset warning).
    ItemStyle itemStyle(const Item& item, bool reportingProblems);

    // --- Fonts.

    // The font of a text-bearing item: the style's family at `size` (the style's size when
    // absent) and weight, through FontResolver. A family that is not installed gives the
    // system font and appends a "font_fallback" warning for the item on every call.
    platform::FontDescription font(const ResolvedStyle& style, const Item& item,
                                   std::optional<double> size = std::nullopt);

    // --- Layers, shadows and strokes.

    // Runs `body` with the style's opacity, the blend mode and the style's shadow applied to
    // it as one composited layer; nothing at all for an opacity that is not above 0. A
    // shadowed layer is ended in the exclusive section of the compositing lock.
    void withItemLayer(const ResolvedStyle& style, const platform::Rect& bounds,
                       platform::BlendMode blend, const std::function<void()>& body);
    void applyShadow(const Shadow& shadow);
    // Line width, colour, the style's cap, round joins and (when `dashed`) the visible dash.
    void setStroke(const ResolvedStyle& style, double width, const RGBAColor& color, bool dashed);
    // Strokes the path with the style's dash fitted to each subpath; leaves the dash cleared.
    void strokeFitted(const platform::Path& path, const ResolvedStyle& style, double width);

    // What lies under the items, never showing what a redaction hides.
    SessionSources& sources() { return m_sources; }

    // The render's watermark plan (FrameWatermark::plan), planned at most once.
    const std::optional<WatermarkPlan>& watermarkPlan() { return m_watermark.plan(); }

    // True for the first spotlight of the render only: it dims around every spotlight at once.
    bool takeSpotlightTurn();

private:
    std::vector<ResolvedItem> drawItems();
    void record(const VornError& error, const std::string& itemID);

    std::vector<RenderWarning> m_warnings;
    SessionGeometry m_geometry;
    SessionSources m_sources;
    FramePainter m_frame;
    FrameWatermark m_watermark;
    bool m_spotlightsDrawn = false;
    bool m_drawn = false;
};

} // namespace vorn
