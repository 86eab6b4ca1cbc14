#pragma once

#include "VornDocument/Canvas/BeautifyAnalysis.hpp"
#include "VornDocument/Canvas/BeautifyFrame.hpp"
#include "VornDocument/Canvas/BrandAssetResolving.hpp"
#include "VornDocument/Canvas/CanvasBackground.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"
#include "VornDocument/Canvas/CanvasSize.hpp"
#include "VornDocument/Canvas/LookWatermark.hpp"
#include "VornDocument/Canvas/SubjectChoice.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// A saved, reusable way of framing a capture for sharing: background, padding, corners, shadow,
// target size, made-with mark, inset line, grain, watermark and lifted subject. Lengths are
// points, so one look suits captures of any pixel density; applying it multiplies by the canvas
// scale. The user keeps up to `maximumSaved` of them; agents and the command line name them.
// A plain value.
struct BeautifyLook {
    static constexpr std::size_t maximumSaved = 12;
    static constexpr RGBAColor shadowColor{0, 0, 0, 89};
    static constexpr double matchAngle = 135; // degrees, of the matched-colour gradient
    static constexpr double maximumGrain = 0.2;
    static constexpr double standardCornerRadius = 12;
    static constexpr double standardShadowRadius = 28;
    // The warning code of a look whose brand logo could not be fetched: the watermark was made
    // without it. The renderer uses the same code for a logo missing from a package.
    static constexpr std::string_view missingLogoWarning = "watermark_missing_logo";

    // A document framed with a look, the logo files to add to its package (asset file name to
    // contents) and the warning codes of the step, in the order they arose.
    struct Application {
        Document document;
        std::map<std::string, std::vector<std::uint8_t>> assets = {};
        std::vector<std::string> warnings = {};

        bool operator==(const Application&) const = default;
    };

    std::optional<std::string> name = {};            // absent for the built-in standard look
    std::optional<CanvasBackground> background = {}; // absent: a transparent frame
    bool matchesBackground = false;             // a gradient of colours matching the image instead
    bool balance = true;                        // crop to the content bounds before framing
    double inset = 0;                           // points; 0 means no inset line
    double grain = 0;                           // 0 means none; above 0.2 applies as 0.2
    std::optional<double> padding = {};         // points; absent means automatic
    double cornerRadius = standardCornerRadius; // points
    double shadowRadius = standardShadowRadius; // points; 0 means no shadow
    std::optional<CanvasSize> size = {};
    std::optional<CanvasMark> mark = {};
    bool trimsTransparentEdges = true;
    std::optional<LookWatermark> watermark = {};
    std::optional<SubjectChoice> subject = {};

    bool operator==(const BeautifyLook&) const = default;

    // The built-in look: the night-shift wallpaper, balanced, automatic padding, corners 12,
    // shadow 28, transparent edges trimmed.
    static const BeautifyLook& standard();

    // The look that reproduces a frame built by hand, for saving the editor's frame as a look.
    // `logoID` names the brand logo when the watermark's image asset does not.
    static BeautifyLook fromCanvas(const BeautifyFrame& canvas, std::optional<std::string> name,
                                   bool trimsTransparentEdges, bool balance, bool matchesBackground,
                                   const std::optional<std::string>& logoID = std::nullopt);

    // Whether applying the look reads the image's pixels: to balance, to match the background
    // or to colour an inset line. Opaque bounds are still measured when trimming.
    bool needsAnalysis() const;

    // The automatic padding in whole pixels for an image of this many pixels at this scale:
    // 6% of the longer side in points, kept within 24...96 points.
    static double autoPadding(double width, double height, double scale);
    // The crop narrowed to the bounds rounded outwards to whole pixels, or nothing when that
    // would leave less than a pixel or change nothing.
    static std::optional<PixelRect> trimmedCrop(const PixelRect& crop, const PixelRect& bounds);

    // The frame with this look applied: crop trimmed or balanced (never with a lifted subject),
    // then background, inset, grain, padding, corners, shadow, size, mark and watermark, in
    // pixels of the canvas. The brand logo and the subject are the callers' work.
    BeautifyFrame applied(BeautifyFrame frame, const BeautifyAnalysis& analysis) const;
    BeautifyFrame applied(BeautifyFrame frame, std::optional<PixelRect> opaqueBounds) const;
    // The same on a document's canvas and crop; items and everything else stay as they are.
    Document applied(Document document, const BeautifyAnalysis& analysis) const;
    // The look applied with its brand logo fetched from `brand` (which may be null), light and,
    // when the brand has one, dark. A logo that cannot be fetched leaves the rest of the
    // watermark in place and adds `missingLogoWarning`. Never fails.
    Application applying(Document document, const BeautifyAnalysis& analysis,
                         const BrandAssetResolving* brand) const;

    // Only what differs from the reader's defaults is left out; a look without a background
    // writes an explicit null so that it reads back without one.
    nlohmann::ordered_json toJSON() const;
    // Strict about types, forgiving about content: missing keys take the standard look's values,
    // unknown keys are ignored, and a watermark or subject that does not read is dropped.
    static BeautifyLook fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::BeautifyLook::Application> {
    std::size_t operator()(const vorn::BeautifyLook::Application& application) const noexcept;
};

template <>
struct std::hash<vorn::BeautifyLook> {
    std::size_t operator()(const vorn::BeautifyLook& look) const noexcept;
};
