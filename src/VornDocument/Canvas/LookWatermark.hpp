#pragma once

#include "VornDocument/Canvas/CanvasWatermark.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// The watermark of a saved look. It places and draws like a canvas watermark, but names a logo
// of the user's brand ("brand:<id>") instead of pointing at image files inside one document, so
// a look travels without pictures and applies to any number of documents. A plain value; the
// initialisers store what they are given and only the JSON reader clamps.
struct LookWatermark {
    static constexpr std::string_view brandPrefix = "brand:";

    std::optional<std::string> text; // tokens such as "{year}" stay unexpanded
    std::optional<std::string> logo; // "brand:<id>"; any other text names no logo
    CanvasWatermark::Position position = CanvasWatermark::Position::bottomRight;
    CanvasWatermark::Anchor anchor = CanvasWatermark::Anchor::frame;
    double margin = CanvasWatermark::defaultMargin;
    double size = CanvasWatermark::defaultTextSize;
    double opacity = CanvasWatermark::defaultOpacity;
    bool tile = false;
    CanvasWatermark::ColorChoice color;

    LookWatermark() = default;
    // A missing size follows the logo (the logo default when there is one), a missing opacity
    // follows `tile`.
    LookWatermark(std::optional<std::string> text, std::optional<std::string> logo,
                  CanvasWatermark::Position position, CanvasWatermark::Anchor anchor, double margin,
                  std::optional<double> size, std::optional<double> opacity, bool tile,
                  CanvasWatermark::ColorChoice color);
    // The canvas watermark's placement and looks with the given logo id; its image files are
    // not kept.
    LookWatermark(const CanvasWatermark& watermark, const std::optional<std::string>& logoID);

    bool operator==(const LookWatermark&) const = default;

    // The id after "brand:", when there is one that is not empty.
    std::optional<std::string> logoID() const;
    // A canvas watermark with these values and the given asset references; a dark logo
    // without a light one is dropped. It may have no content: callers check hasContent().
    CanvasWatermark canvasWatermark(std::optional<std::string> image,
                                    std::optional<std::string> imageDark) const;

    // The brand logo id in a light logo asset name such as "assets/watermark-<id>.png".
    static std::optional<std::string> logoID(const std::optional<std::string>& asset);
    // "watermark-<id>.png", or "watermark-<id>-dark.png" for the dark variant.
    static std::string assetName(std::string_view logoID, bool dark);

    // What agents are shown for a look's watermark: placement, looks and colour always, the
    // text when present, and {"brand": true} as "image" when a logo is named (never its id).
    nlohmann::ordered_json agentValue() const;

    // Every key but the absent texts.
    nlohmann::ordered_json toJSON() const;
    // Forgiving: missing or unknown values fall back to the defaults and numbers are clamped;
    // only a value of the wrong JSON type fails.
    static LookWatermark fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::LookWatermark> {
    std::size_t operator()(const vorn::LookWatermark& watermark) const noexcept;
};
