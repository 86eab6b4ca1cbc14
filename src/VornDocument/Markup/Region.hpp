#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

namespace vorn {

class AnchorResolving;
class JSONReader;

// Where a rectangular item sits (a box, a blur, a redaction): fixed image pixels, or an
// anchor's frame grown by a padding, found when the item is used. A plain value compared and
// hashed over its case and every field.
class Region {
public:
    struct Anchored {
        VornAnchor anchor;
        double padding = 0; // pixels on every side; negative shrinks

        bool operator==(const Anchored&) const = default;
    };

    Region(PixelRect rect) : m_value(rect) {}                   // NOLINT: implicit by design
    Region(Anchored anchored) : m_value(std::move(anchored)) {} // NOLINT: implicit by design

    static Region rect(double x, double y, double width, double height) {
        return PixelRect{x, y, width, height};
    }
    static Region anchored(VornAnchor anchor, double padding = 0) {
        return Anchored{std::move(anchor), padding};
    }

    const std::variant<PixelRect, Anchored>& value() const { return m_value; }
    std::optional<PixelRect> pixelRect() const;
    std::optional<VornAnchor> anchoredTo() const;

    // The rectangle in image pixels: a pixel region exactly as written (not standardised); an
    // anchored one is the anchor's frame grown by the padding on every side, but never below
    // zero size, so a large negative padding collapses it onto the frame's centre. A resolver
    // failure propagates unchanged.
    PixelRect resolve(const AnchorResolving& resolver) const;
    // As resolve, for an ellipse drawn around an anchored target: the anchored rectangle is
    // grown until its inscribed ellipse passes around the frame's corners. A pixel region is
    // returned unchanged.
    PixelRect resolveCircumscribing(const AnchorResolving& resolver) const;

    // The rectangle, grown equally on every side, whose inscribed ellipse passes through or
    // around the given rectangle's corners; a rectangle without a positive finite width and
    // height comes back unchanged.
    static PixelRect circumscribingEllipseRect(const PixelRect& rect);

    bool operator==(const Region&) const = default;

    // [x, y, width, height] for a pixel region; {"anchor": {…}, "padding": 4} otherwise.
    nlohmann::ordered_json toJSON() const;
    // Also reads {"x", "y", "width", "height"} and the flat {"ocr": "Total", "padding": 4}.
    static Region fromJSON(const JSONReader& in);

private:
    std::variant<PixelRect, Anchored> m_value;
};

} // namespace vorn

template <>
struct std::hash<vorn::Region> {
    std::size_t operator()(const vorn::Region& region) const noexcept;
};
