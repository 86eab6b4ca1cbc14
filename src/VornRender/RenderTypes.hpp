#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/Text/FontDescription.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Canvas/CanvasWatermark.hpp"
#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/ResolvedStyle.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;
class FloodFillCache;

namespace platform {
class GraphicsContext;
}

// A problem met during a render that did not stop it: an item that could not be drawn, a
// missing font or asset, a watermark that did not fit. A plain value.
struct RenderWarning {
    // The codes the renderer raises. Codes form an open set: any string is a code, and codes
    // read from JSON that are not listed here are kept as they are.
    struct Code {
        static constexpr std::string_view anchorNotResolved = "anchor_not_resolved";
        static constexpr std::string_view missingAsset = "missing_asset";
        static constexpr std::string_view unknownPreset = "unknown_preset";
        static constexpr std::string_view invalidGeometry = "invalid_geometry";
        static constexpr std::string_view valueClamped = "value_clamped";
        static constexpr std::string_view fontFallback = "font_fallback";
        static constexpr std::string_view cropClamped = "crop_clamped";
        static constexpr std::string_view anchorError = "anchor_error";
        static constexpr std::string_view anchorAmbiguous = "anchor_ambiguous";
        static constexpr std::string_view redactionNotApplied = "redaction_not_applied";
        static constexpr std::string_view fillOverEffect = "fill_over_effect";
        static constexpr std::string_view itemClipped = "item_clipped";
        static constexpr std::string_view itemMoved = "item_moved";
        static constexpr std::string_view itemOverlapsText = "item_overlaps_text";
        static constexpr std::string_view markSkipped = "mark_skipped";
        static constexpr std::string_view watermarkSkipped = "watermark_skipped";
        static constexpr std::string_view watermarkLowContrast = "watermark_low_contrast";
        static constexpr std::string_view watermarkMissingLogo = "watermark_missing_logo";
        static constexpr std::string_view itemCoversText = "item_covers_text";
    };

    std::string code;
    std::optional<std::string> itemID;
    std::string message; // lower case first, no closing full stop

    bool operator==(const RenderWarning&) const = default;

    // "<code> [<itemID>]: <message>", or "<code>: <message>" without an item.
    std::string description() const;
    // The item ids of the redaction_not_applied warnings, in order, duplicates kept.
    static std::vector<std::string> unappliedRedactions(const std::vector<RenderWarning>& warnings);

    // {"code", "itemID" (only when present), "message"}; reading ignores other keys.
    nlohmann::ordered_json toJSON() const;
    static RenderWarning fromJSON(const JSONReader& in);
};

// The font a canvas watermark's text is set in, its family resolved by FontResolver; `system`
// is the interface font (an empty family), semibold, without a theme colour.
struct WatermarkTextStyle {
    std::string family;
    FontWeight weight = FontWeight::semibold;
    std::optional<RGBAColor> themeColor;

    static WatermarkTextStyle system() { return {}; }
    bool operator==(const WatermarkTextStyle&) const = default;
};

// The vector form of one tile of a tiled watermark. Lengths are plan units at `layoutHeight`;
// the painter scales itself to the height of the tile it paints.
struct WatermarkPainter {
    struct Layout {
        double logoWidth = 0;
        double fontSize = 0;
        double textWidth = 0;
        double gap = 0;
        double width = 0;
        bool operator==(const Layout&) const = default;
    };
    // The logo turned by the plan's angle once, drawn upright around each tile's centre.
    struct TurnedLogo {
        platform::Image image;
        platform::Size size;    // plan units at `layoutHeight`
        platform::Point offset; // of its centre from the tile's centre
    };

    std::optional<platform::Image> logo; // downscaled to its pixel size
    std::optional<std::string> text;
    std::optional<platform::FontDescription> font; // at size 100
    RGBAColor textColor;
    Layout layout;
    double layoutHeight = 0;
    std::optional<TurnedLogo> turnedLogo;

    // One tile's logo (unless pre-turned) and text, in the tile's unrotated frame with the
    // origin at its top-left corner.
    void paint(platform::GraphicsContext& context, double height) const;
    // The pre-turned logo of the tile centred on `center`, in page coordinates.
    void paintTurnedLogo(platform::GraphicsContext& context, platform::Point center,
                         double height) const;
};

// A planned watermark. Plan units are the coordinates of the anchor rectangle it was planned
// in, y down (a render plans in image pixels, the crop's top-left at the origin). Callers may
// plan once and hand the plan to later renders through the options.
struct WatermarkPlan {
    platform::Image sprite;            // the whole watermark, pad included, at the raster scale
    std::vector<platform::Rect> rects; // the content rectangle of each copy, pad excluded
    double pad = 0;                    // around the content inside the sprite
    double angle = 0;                  // radians; -π/6 when tiled
    platform::Size spriteSize;         // content plus twice the pad
    std::optional<WatermarkPainter> painter; // tiled watermarks only
    platform::Rect clip;                     // the anchor rectangle; nothing is drawn outside it
    double opacity = 1;                      // 0...1
    CanvasWatermark::Anchor anchor = CanvasWatermark::Anchor::frame;
    std::vector<RenderWarning> warnings;

    // Draws every copy offset by `origin`; the context must be in plan units, y down.
    void draw(platform::GraphicsContext& context, platform::Point origin) const;
    // The plan of a drawing scaled by `factor`, sharing the sprite and the painter.
    WatermarkPlan scaled(double factor) const;
    // The whole-number rectangle drawing may touch; none when it paints nothing.
    std::optional<platform::Rect> drawnBounds() const;
};

// Where an item ended up, in image pixels.
struct ItemGeometry {
    std::map<std::string, PixelPoint> points;
    std::map<std::string, PixelRect> rects;
    std::optional<PixelRect> bounds;
    std::optional<std::int64_t> number;

    bool operator==(const ItemGeometry&) const = default;
};

// The style of one item during a render. `resolved` is complete, every length in image pixels;
// `explicitStyle` holds only what the item or its preset chose (never a preset name), so a
// drawer can tell a chosen value from a default; `unit` is the style scale, image pixels per
// style point, by which drawers multiply their built-in lengths.
struct ItemStyle {
    ResolvedStyle resolved;
    Style explicitStyle;
    double unit = 1;

    bool operator==(const ItemStyle&) const = default;
};

// One document item as a render resolved it: where it ended up, in image pixels, and whether
// it was drawn. A plain value.
struct ResolvedItem {
    // drawn: painted; hidden: hidden and only measured (geometry empty when measuring failed);
    // skipped: drawing failed and a warning says why (geometry empty).
    enum class Status { drawn, hidden, skipped };

    std::string id;
    ItemKindName kind = ItemKindName::rectangle;
    Status status = Status::drawn;
    std::map<std::string, PixelPoint> points;
    std::map<std::string, PixelRect> rects;
    std::optional<PixelRect> bounds;
    std::optional<std::int64_t> number;

    bool operator==(const ResolvedItem&) const = default;

    // "points" and "rects" always written ({} when empty); "bounds" and "number" only when
    // present. Reading requires id, kind, status, points and rects.
    nlohmann::ordered_json toJSON() const;
    static ResolvedItem fromJSON(const JSONReader& in);
};

std::string_view rawValue(ResolvedItem::Status status);
std::optional<ResolvedItem::Status> resolvedItemStatusFromRawValue(std::string_view raw);

// The settings of one render: a plain value, copied into the render when it starts. Start from
// `defaults()` (the document as exported: crop applied, frame drawn) or `editor()` (the whole
// image with its items only) and change a copy.
struct RenderOptions {
    // The rectangle items are kept inside: a given one (standardised), the visible canvas, or
    // none (items stay where their positions put them).
    struct ItemFit {
        enum class Kind { within, visibleCanvas, off };
        Kind kind = Kind::visibleCanvas;
        PixelRect rect{}; // for `within`

        static ItemFit within(const PixelRect& rect) { return {Kind::within, rect}; }
        static ItemFit visibleCanvas() { return {}; }
        static ItemFit off() { return {Kind::off, {}}; }
        bool operator==(const ItemFit&) const = default;
    };

    // Output pixels per frame unit; not positive and finite fails the render.
    double scale = 1;
    StyleLibrary styles = StyleLibrary::builtIn();
    // Image pixels per style point; absent: the canvas scale; not positive and finite: 1.
    std::optional<double> styleScale;
    std::map<std::string, platform::Image> assets; // by asset name, as the document writes it
    bool appliesCrop = true;
    bool drawsFrame = true;
    bool drawsHiddenItems = false;
    // Floor of pixelate block sizes: 4 when not finite, never below 2.
    double minimumPixelateBlockSize = 4;
    ItemFit itemFit;
    // Hidden items that later items still steer around while they are measured.
    std::optional<std::set<std::string>> routingVisibleItems;
    WatermarkTextStyle watermarkText = WatermarkTextStyle::system();
    // A plan made earlier; with the frame drawn it replaces planning from the document.
    std::optional<WatermarkPlan> watermarkPlan;
    // Without the frame: where `watermarkPlan` is drawn, in image pixels; both or nothing.
    std::optional<PixelPoint> watermarkOrigin;
    // Flood-fill regions shared across renders; without one, each render searches afresh.
    std::shared_ptr<FloodFillCache> fillCache;

    static const RenderOptions& defaults();
    static const RenderOptions& editor();
};

// How a render lays its output out, computed before any pixels. Three spaces: image pixels
// (the drawn image and every item), frame units (the frame before scaling; the image's crop
// lies at `imageOrigin`) and output pixels (frame units × `scale`; page points for a PDF).
struct RenderLayout {
    PixelRect crop;       // shown part of the image, whole pixels
    double padding = 0;   // frame units
    double scale = 1;     // output pixels per frame unit
    PixelSize outputSize; // each side rounded, at least 1
    double pixelsPerPoint = 1;
    PixelPoint imageOrigin; // the crop's top-left inside the frame, frame units
    double frameWidth = 0;  // frame units
    double frameHeight = 0;

    bool operator==(const RenderLayout&) const = default;

    // Absent origin: (padding, padding); absent frame sides: the crop's plus twice the padding.
    static RenderLayout make(const PixelRect& crop, double padding, double scale,
                             PixelSize outputSize, double pixelsPerPoint,
                             std::optional<PixelPoint> imageOrigin = std::nullopt,
                             std::optional<double> frameWidth = std::nullopt,
                             std::optional<double> frameHeight = std::nullopt);

    // The shown image in output pixels.
    PixelRect imageRect() const;
    // Image pixels to output pixels, unrounded.
    PixelRect outputRect(const PixelRect& rect) const;
    PixelPoint outputPoint(const PixelPoint& point) const;
    // Output pixels back to image pixels.
    PixelPoint documentPoint(const PixelPoint& point) const;

    // All eight keys always written and required when read.
    nlohmann::ordered_json toJSON() const;
    static RenderLayout fromJSON(const JSONReader& in);
};

// A rendered image with where everything went and what went wrong on the way.
struct RenderResult {
    platform::Image image;
    RenderLayout layout;
    std::vector<ResolvedItem> resolvedItems; // one per document item, in document order
    std::vector<RenderWarning> warnings;     // in the order they arose

    // The first resolved item with the identifier, or null.
    const ResolvedItem* item(std::string_view id) const;
    // The redactions that were to be drawn and failed: their areas show in the image.
    std::vector<std::string> unappliedRedactions() const;
    // The output areas that drawn blur, pixelate and redact items cover, in item order.
    std::vector<PixelRect> coveredAreas() const;
};

// A document rendered as a one-page PDF.
struct PDFRenderResult {
    std::vector<std::uint8_t> data; // the whole file
    RenderLayout layout; // scale: page points per frame unit; outputSize: the page in points
    std::vector<ResolvedItem> resolvedItems;
    std::vector<RenderWarning> warnings;

    std::vector<std::string> unappliedRedactions() const;
};

} // namespace vorn

// Hosts key their caches of watermark plans by the text style they asked for.
template <>
struct std::hash<vorn::WatermarkTextStyle> {
    std::size_t operator()(const vorn::WatermarkTextStyle& style) const noexcept;
};
