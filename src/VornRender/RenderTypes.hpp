#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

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
    };

    std::string code;
    std::optional<std::string> itemID;
    std::string message;

    bool operator==(const RenderWarning&) const = default;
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
    std::vector<RenderWarning> warnings;
};

} // namespace vorn
