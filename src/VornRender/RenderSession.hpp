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
#include "VornRender/SessionSources.hpp"
#include "VornRender/WatermarkArt.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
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
// with everything it needs, calls draw() once and then reads `warnings`. draw() paints the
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
    std::vector<RenderWarning> warnings;
    std::map<std::size_t, std::vector<PixelRect>> redactCoverage; // by item index, never empty
    std::optional<std::string> currentItemID;
    std::set<std::pair<std::string, std::string>> reportedAnchorNotes; // (item id, note)
    std::vector<PixelRect> placedBodies; // callout bodies and text pills placed so far
    bool currentItemIsObstacle = false;

    // Draws the frame, the image and every item. Never throws: problems become warnings.
    std::vector<ResolvedItem> draw();

    // Appends a warning; item drawers report their own problems through it.
    void warn(std::string code, std::optional<std::string> itemID, std::string message);
    void warn(RenderWarning warning);

    // --- Item geometry (image pixels). Failures throw render_invalid_geometry, or
    // anchor_not_resolved when an anchor meets no resolver; resolver errors pass unchanged.

    // A region's rectangle, standardised; "rect is not finite", "rect has zero size".
    PixelRect rect(const Region& region, bool circumscribing);
    // The frame of an anchored position's anchor, standardised; none for a pixel position or
    // an anchor the resolver does not find. "anchor frame is not finite".
    std::optional<PixelRect> anchorFrame(const Position& position);
    // A position's point: a pixel position as is, an anchored one through the resolver (with
    // its ambiguity notes reported once per item).
    PixelPoint resolvePoint(const Position& position, AnchorEdge defaultEdge,
                            const std::optional<PixelRect>& toward = std::nullopt, double gap = 0);
    // Turns the resolver's notes on the anchor into "anchor_ambiguous" warnings, each once per
    // item and note in this render.
    void noteAnchor(const VornAnchor& anchor);
    // "path has non-finite points", then "path needs at least 2 points".
    std::vector<platform::Point> points(const std::vector<PixelPoint>& points);
    // The rectangle items are kept inside (RenderOptions::itemFit), none when fitting is off.
    std::optional<PixelRect> fitBounds() const;
    // The resolver's recognised text lines, with labels only when there is one per line.
    const std::vector<TextLine>& textLines();
    std::vector<PixelRect> textObstacles();
    // The runs a redaction covers, cached per item index; "redaction covers no pixels".
    const std::vector<PixelRect>& redactRuns(const ItemRedact& redact, std::size_t index);
    // Every visible redaction's runs; redactions that cannot be placed contribute nothing.
    const std::vector<PixelRect>& redactedAreas();
    // The bands over the recognised words of a text-only item, or none (cover the rectangle).
    std::optional<std::vector<PixelRect>> textOnlyBands(const PixelRect& rect, ItemKindName kind,
                                                        bool textOnly);
    // The item's geometry measured by its drawer without painting; the graphics state is
    // restored also when the measurement throws.
    ItemGeometry geometryOnly(const Item& item, std::size_t index, const ItemStyle& style);
    // The placed marks of this render and the checks against them and the text lines. Marks
    // are recorded only for the current item while it is an obstacle.
    CoverCheck& coverCheck();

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

    // A redaction that is drawn: not hidden, or hidden items are drawn.
    bool isVisibleRedaction(const Item& item) const;

private:
    std::vector<ResolvedItem> drawItems();
    void record(const VornError& error, const std::string& itemID);

    std::optional<std::vector<TextLine>> m_cachedTextLines;
    std::optional<std::vector<PixelRect>> m_cachedRedactedAreas;
    std::optional<CoverCheck> m_coverCheck;
    SessionSources m_sources;
    FramePainter m_frame;
    FrameWatermark m_watermark;
    bool m_spotlightsDrawn = false;
    bool m_drawn = false;
};

} // namespace vorn
