#include "VornDocument/Markup/Region.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/RectArray.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

bool holds(const JSONReader& in, std::string_view key) { return in.json().contains(key); }

PixelRect readRect(const JSONReader& in) {
    const auto [x, y, width, height] = decodeRectQuad(in);
    return {x, y, width, height};
}

// A grow of g puts the corners of the rectangle with half-sides a and b on or inside the
// ellipse with semi-axes a + g and b + g.
bool cornersInside(double a, double b, double grow) {
    const double u = a / (a + grow);
    const double v = b / (b + grow);
    return u * u + v * v <= 1;
}

} // namespace

std::optional<PixelRect> Region::pixelRect() const {
    if (const auto* rect = std::get_if<PixelRect>(&m_value)) return *rect;
    return std::nullopt;
}

std::optional<VornAnchor> Region::anchoredTo() const {
    if (const auto* anchored = std::get_if<Anchored>(&m_value)) return anchored->anchor;
    return std::nullopt;
}

PixelRect Region::resolve(const AnchorResolving& resolver) const {
    const auto* anchored = std::get_if<Anchored>(&m_value);
    if (anchored == nullptr) return std::get<PixelRect>(m_value);
    const PixelRect frame = resolver.frame(anchored->anchor);
    const double growX = std::max(anchored->padding, -frame.width / 2);
    const double growY = std::max(anchored->padding, -frame.height / 2);
    return {frame.x - growX, frame.y - growY, frame.width + 2 * growX, frame.height + 2 * growY};
}

PixelRect Region::resolveCircumscribing(const AnchorResolving& resolver) const {
    const PixelRect rect = resolve(resolver);
    if (std::holds_alternative<PixelRect>(m_value)) return rect;
    return circumscribingEllipseRect(rect);
}

PixelRect Region::circumscribingEllipseRect(const PixelRect& rect) {
    const double a = rect.width / 2;
    const double b = rect.height / 2;
    if (!(a > 0 && std::isfinite(a) && b > 0 && std::isfinite(b))) return rect;
    // √2 − 1 of the longer half-side always suffices: the square is the worst case.
    double low = 0;
    double high = std::max(a, b) * 0.41421356237309515;
    for (int step = 0; step < 48; ++step) {
        const double mid = (low + high) / 2;
        if (cornersInside(a, b, mid))
            high = mid;
        else
            low = mid;
    }
    return {rect.x - high, rect.y - high, rect.width + 2 * high, rect.height + 2 * high};
}

nlohmann::ordered_json Region::toJSON() const {
    if (const auto* rect = std::get_if<PixelRect>(&m_value))
        return RectArray{rect->x, rect->y, rect->width, rect->height}.toJSON();
    const auto& anchored = std::get<Anchored>(m_value);
    nlohmann::ordered_json out = {{"anchor", anchored.anchor.toJSON()}};
    if (anchored.padding != 0) out["padding"] = encodeFiniteNumber(anchored.padding, "padding");
    return out;
}

Region Region::fromJSON(const JSONReader& in) {
    if (in.json().is_array()) return readRect(in);
    if (!in.json().is_object()) in.failType("an object");

    const double padding = in.optional<double>("padding").value_or(0);
    if (holds(in, "anchor")) {
        static const FieldNames anchorNames{"anchor", "padding"};
        rejectUnknownKeys(in, anchorNames, "anchored rect");
        return Anchored{in.member("anchor").as<VornAnchor>(), padding};
    }
    if (holds(in, "ocr") || holds(in, "ax") || holds(in, "point")) {
        static const FieldNames flatNames = [] {
            FieldNames names = VornAnchor::fieldNames();
            names.insert("padding");
            return names;
        }();
        rejectUnknownKeys(in, flatNames, "anchored rect");
        return Anchored{VornAnchor::fromAnchorKeys(in), padding};
    }
    if (holds(in, "x")) {
        // A padding beside pixel coordinates is dropped in strict reading and refused as an
        // unknown key in lenient reading.
        static const FieldNames pixelNames{"x", "y", "width", "height"};
        rejectUnknownKeys(in, pixelNames, "rect");
        return readRect(in);
    }
    in.failHere("a rect is [x, y, width, height] or {\"anchor\": {…}, \"padding\": 4}");
}

} // namespace vorn

std::size_t std::hash<vorn::Region>::operator()(const vorn::Region& region) const noexcept {
    if (const auto rect = region.pixelRect()) return vorn::hashValues(0, *rect);
    const auto& anchored = std::get<vorn::Region::Anchored>(region.value());
    return vorn::hashValues(1, anchored.anchor, vorn::hashDouble(anchored.padding));
}
