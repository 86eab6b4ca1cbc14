#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/ResolvedStyle.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// A problem that concerns one item or one optional step: it never aborts a render.
struct RenderWarning {
    struct Code {
        static constexpr std::string_view cropClamped = "crop_clamped";
        static constexpr std::string_view invalidGeometry = "invalid_geometry";
        static constexpr std::string_view valueClamped = "value_clamped";
        static constexpr std::string_view missingAsset = "missing_asset";
        static constexpr std::string_view watermarkMissingLogo = "watermark_missing_logo";
        static constexpr std::string_view anchorNotResolved = "anchor_not_resolved";
        static constexpr std::string_view anchorError = "anchor_error";
        static constexpr std::string_view redactionNotApplied = "redaction_not_applied";
    };

    std::string code;
    std::optional<std::string> itemID;
    std::string message;

    bool operator==(const RenderWarning&) const = default;
};

// The font a canvas watermark's text is set in; `system` is the interface font without a theme
// colour.
struct WatermarkTextStyle {
    std::string family = "Inter";
    FontWeight weight = FontWeight::regular;
    std::optional<RGBAColor> themeColor;

    static WatermarkTextStyle system() { return {}; }
    bool operator==(const WatermarkTextStyle&) const = default;
};

// A planned watermark: the picture to repeat, where it goes and how. Callers may plan once and
// hand the plan to later renders through the options.
struct WatermarkPlan {
    platform::Image sprite;
    std::vector<PixelRect> rects;
    double angle = 0;   // degrees
    double opacity = 1; // 0 to 1
    PixelRect anchor;
    std::vector<RenderWarning> warnings;
};

// Where an item ended up, in image pixels.
struct ItemGeometry {
    std::map<std::string, PixelPoint> points;
    std::map<std::string, PixelRect> rects;
    std::optional<PixelRect> bounds;
    std::optional<std::int64_t> number;

    bool operator==(const ItemGeometry&) const = default;
};

// The style of one item during a render: the resolved look, the item's own style and the size
// unit of the style in pixels.
struct ItemStyle {
    ResolvedStyle resolved;
    std::optional<Style> explicitStyle;
    double unit = 1;
};

// One document item as a render resolved it.
struct ResolvedItem {
    enum class Status { drawn, hidden, skipped };

    std::string id;
    ItemKindName kind = ItemKindName::rectangle;
    Status status = Status::drawn;
    std::map<std::string, PixelPoint> points;
    std::map<std::string, PixelRect> rects;
    std::optional<PixelRect> bounds;
    std::optional<std::int64_t> number;

    bool operator==(const ResolvedItem&) const = default;
};

// The settings of one render. Plain value.
struct RenderOptions {
    // Where items are kept: within a given rectangle, within the visible canvas, or nowhere.
    struct ItemFit {
        enum class Kind { within, visibleCanvas, off };
        Kind kind = Kind::visibleCanvas;
        PixelRect rect{}; // for `within`
        bool operator==(const ItemFit&) const = default;
    };

    double scale = 1;
    StyleLibrary styles = StyleLibrary::builtIn();
    std::optional<double> styleScale;
    std::map<std::string, platform::Image> assets; // by "assets/<name>"
    bool appliesCrop = true;
    bool drawsFrame = true;
    bool drawsHiddenItems = false;
    double minimumPixelateBlockSize = 4;
    ItemFit itemFit;
    std::optional<std::set<std::string>> routingVisibleItems;
    WatermarkTextStyle watermarkText = WatermarkTextStyle::system();
    std::optional<WatermarkPlan> watermarkPlan;
    std::optional<PixelPoint> watermarkOrigin;

    static RenderOptions defaults() { return {}; }
};

// How a render lays its output out; computed without touching pixels.
struct RenderLayout {
    PixelRect crop;          // shown part of the content image, whole pixels
    double padding = 0;      // frame padding in canvas pixels
    double scale = 1;        // effective render scale
    PixelSize outputSize;    // each side at least 1
    double pixelsPerPoint = 1;
    PixelPoint imageOrigin;  // crop's top-left inside the frame, canvas pixels
    double frameWidth = 0;   // canvas pixels, before scale
    double frameHeight = 0;

    bool operator==(const RenderLayout&) const = default;
};

struct RenderResult {
    platform::Image image;
    RenderLayout layout;
    std::vector<ResolvedItem> resolvedItems;
    std::vector<RenderWarning> warnings;

    // The first resolved item with the identifier, or null.
    const ResolvedItem* item(std::string_view id) const {
        for (const ResolvedItem& resolved : resolvedItems)
            if (resolved.id == id) return &resolved;
        return nullptr;
    }
};

} // namespace vorn
