#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// The user's own mark on a framed image: a line of words, a logo, or both, at one of nine
// places of the screenshot or of the whole canvas, or repeated over it. A plain value.
//
// The constructor checks no limits; the JSON reader refuses out-of-range values, a watermark
// without content, an over-long text and a dark logo without a logo.
struct CanvasWatermark {
    // A 3 x 3 grid read row by row; the declaration order is the grid order.
    enum class Position {
        topLeft,
        top,
        topRight,
        left,
        center,
        right,
        bottomLeft,
        bottom,
        bottomRight
    };

    // What the position refers to: the visible screenshot, or the whole canvas with its padding.
    enum class Anchor { image, frame };

    // The text colour. With `automatic` the renderer picks white or near black, whichever
    // contrasts, and the dark logo over dark areas. The colour is kept only for `custom`, so
    // the default comparison is the case comparison.
    class ColorChoice {
    public:
        enum class Kind { automatic, theme, custom };

        ColorChoice() = default;
        static ColorChoice automatic() { return {}; }
        static ColorChoice theme() { return ColorChoice(Kind::theme, RGBAColors::clear); }
        static ColorChoice custom(RGBAColor color) { return ColorChoice(Kind::custom, color); }

        Kind kind() const { return m_kind; }
        std::optional<RGBAColor> customColor() const {
            if (m_kind != Kind::custom) return std::nullopt;
            return m_color;
        }
        // As JSON writes it: "auto", "theme" or the custom colour's hex form.
        std::string text() const;

        bool operator==(const ColorChoice&) const = default;

    private:
        ColorChoice(Kind kind, RGBAColor color) : m_kind(kind), m_color(color) {}

        Kind m_kind = Kind::automatic;
        RGBAColor m_color = RGBAColors::clear;
    };

    static constexpr double defaultLogoSize = 0.06;
    static constexpr double defaultTextSize = 0.04;
    static constexpr double defaultMargin = 0.03;
    static constexpr double defaultOpacity = 0.85;
    static constexpr double defaultTiledOpacity = 0.15;
    static constexpr double maximumSize = 0.4;
    static constexpr std::size_t maximumTextLength = 200;
    static constexpr std::array<std::string_view, 2> tokens{"{year}", "{date}"};
    // The JSON keys in writing order.
    static const std::vector<std::string>& fieldNames();

    // Everything a watermark is made from. A missing size follows the content (a logo's default
    // when there is an image, the text default otherwise) and a missing opacity follows `tile`.
    struct Parameters {
        std::optional<std::string> text = {};
        std::optional<std::string> image = {};
        std::optional<std::string> imageDark = {};
        Position position = Position::bottomRight;
        Anchor anchor = Anchor::frame;
        double margin = defaultMargin;
        std::optional<double> size = {};
        std::optional<double> opacity = {};
        bool tile = false;
        ColorChoice color = {};
    };

    CanvasWatermark();
    explicit CanvasWatermark(Parameters parameters);

    std::optional<std::string> text;      // "{year}" and "{date}" stand for the capture date
    std::optional<std::string> image;     // a package asset reference, "assets/…"
    std::optional<std::string> imageDark; // the logo over dark areas, only beside `image`
    Position position = Position::bottomRight;
    Anchor anchor = Anchor::frame;
    double margin = defaultMargin; // a fraction of the anchor's shorter side
    double size = defaultTextSize; // the mark's height, a fraction of the anchor's shorter side
    double opacity = defaultOpacity;
    bool tile = false; // repeated in staggered rows at -30 degrees
    ColorChoice color;

    bool operator==(const CanvasWatermark&) const = default;

    // A logo (any reference), or a text that is not blank.
    bool hasContent() const;
    // The text to draw with its tokens expanded for the date (now when none is given); absent
    // for a missing or blank text. The stored text is expanded as it is, untrimmed.
    std::optional<std::string> resolvedText(std::optional<Date> createdAt = std::nullopt) const;
    // "{year}" becomes the year and "{date}" yyyy-MM-dd, both of the date in the Gregorian
    // calendar of the local time zone. Exact, case-sensitive matches; nothing else changes.
    static std::string expandTokens(std::string_view text, Date date);
    // The package assets the watermark uses: the logo, then the dark logo.
    std::vector<std::string> assetReferences() const;

    static int row(Position position);
    static int column(Position position);
    // Both numbers are clamped into 0...2 first.
    static Position positionAt(int row, int column);
    // Lenient names: "Top-Left", "top left", "tl", "centre", "middle right", "topcenter"…
    static std::optional<Position> positionNamed(std::string_view name);
    // "screenshot", "picture" and the like give image; "canvas", "background", "whole" frame.
    static std::optional<Anchor> anchorNamed(std::string_view name);

    // Every key but the three texts is always written, defaults included.
    nlohmann::ordered_json toJSON() const;
    // Strict for stored documents, lenient (alias spellings, percentages, colour names,
    // unknown keys refused) when the reader's options say so. Ranges and content are checked.
    static CanvasWatermark fromJSON(const JSONReader& in);
};

inline constexpr RawValueTable<CanvasWatermark::Position, 9> watermarkPositionRawValues{{
    {CanvasWatermark::Position::topLeft, "topLeft"},
    {CanvasWatermark::Position::top, "top"},
    {CanvasWatermark::Position::topRight, "topRight"},
    {CanvasWatermark::Position::left, "left"},
    {CanvasWatermark::Position::center, "center"},
    {CanvasWatermark::Position::right, "right"},
    {CanvasWatermark::Position::bottomLeft, "bottomLeft"},
    {CanvasWatermark::Position::bottom, "bottom"},
    {CanvasWatermark::Position::bottomRight, "bottomRight"},
}};

inline constexpr RawValueTable<CanvasWatermark::Anchor, 2> watermarkAnchorRawValues{{
    {CanvasWatermark::Anchor::image, "image"},
    {CanvasWatermark::Anchor::frame, "frame"},
}};

constexpr std::string_view rawValue(CanvasWatermark::Position position) {
    return rawValueIn(watermarkPositionRawValues, position);
}

constexpr std::string_view rawValue(CanvasWatermark::Anchor anchor) {
    return rawValueIn(watermarkAnchorRawValues, anchor);
}

// Exact, case-sensitive raw values only.
constexpr std::optional<CanvasWatermark::Position>
watermarkPositionFromRawValue(std::string_view raw) {
    return caseFromRawValue(watermarkPositionRawValues, raw);
}

constexpr std::optional<CanvasWatermark::Anchor> watermarkAnchorFromRawValue(std::string_view raw) {
    return caseFromRawValue(watermarkAnchorRawValues, raw);
}

// A position or an anchor standing alone in JSON (as in a saved look) is its raw value; any
// other string is refused, whatever the reading mode.
template <>
struct JSONDecoding<CanvasWatermark::Position> {
    static CanvasWatermark::Position fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<CanvasWatermark::Position> {
    static nlohmann::ordered_json toJSON(CanvasWatermark::Position position);
};

template <>
struct JSONDecoding<CanvasWatermark::Anchor> {
    static CanvasWatermark::Anchor fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<CanvasWatermark::Anchor> {
    static nlohmann::ordered_json toJSON(CanvasWatermark::Anchor anchor);
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasWatermark> {
    std::size_t operator()(const vorn::CanvasWatermark& watermark) const noexcept;
};
