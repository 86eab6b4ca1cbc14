#include "VornDocument/Markup/Position.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/PointArray.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"

namespace vorn {

namespace {

bool holds(const JSONReader& in, std::string_view key) { return in.json().contains(key); }

bool holdsAnchorKind(const JSONReader& in) {
    return holds(in, "ocr") || holds(in, "ax") || holds(in, "point");
}

PixelPoint readPoint(const JSONReader& in) {
    const auto [x, y] = decodePointPair(in);
    return {x, y};
}

} // namespace

std::optional<PixelPoint> Position::pixelPoint() const {
    if (const auto* point = std::get_if<PixelPoint>(&m_value)) return *point;
    return std::nullopt;
}

std::optional<VornAnchor> Position::anchoredTo() const {
    if (const auto* anchored = std::get_if<Anchored>(&m_value)) return anchored->anchor;
    return std::nullopt;
}

std::optional<AnchorEdge> Position::edge(AnchorEdge defaultEdge) const {
    if (const auto* anchored = std::get_if<Anchored>(&m_value))
        return anchored->edge.value_or(defaultEdge);
    return std::nullopt;
}

bool Position::isAuto(AnchorEdge defaultEdge) const {
    return edge(defaultEdge) == AnchorEdge::automatic;
}

std::optional<PixelRect> Position::anchorFrame(const AnchorResolving& resolver) const {
    if (const auto* anchored = std::get_if<Anchored>(&m_value))
        return resolver.frame(anchored->anchor);
    return std::nullopt;
}

PixelPoint Position::resolve(const AnchorResolving& resolver, AnchorEdge defaultEdge,
                             const std::optional<PixelRect>& toward, double gap) const {
    const auto* anchored = std::get_if<Anchored>(&m_value);
    if (anchored == nullptr) return std::get<PixelPoint>(m_value);
    const PixelRect frame = resolver.frame(anchored->anchor);
    const AnchorEdge edge = anchored->edge.value_or(defaultEdge);
    PixelPoint point = edge == AnchorEdge::automatic && toward
                           ? AnchorEdge::autoPoint(frame, *toward, gap)
                           : edge.point(frame);
    if (anchored->offset) {
        point.x += anchored->offset->x;
        point.y += anchored->offset->y;
    }
    return point;
}

const FieldNames& Position::anchorFieldNames() {
    static const FieldNames names{"anchor", "edge", "offset"};
    return names;
}

nlohmann::ordered_json Position::toJSON() const {
    if (const auto* point = std::get_if<PixelPoint>(&m_value))
        return PointArray{point->x, point->y}.toJSON();
    const auto& anchored = std::get<Anchored>(m_value);
    nlohmann::ordered_json out = {{"anchor", anchored.anchor.toJSON()}};
    if (anchored.edge) out["edge"] = jsonFrom(*anchored.edge);
    if (anchored.offset)
        out["offset"] = PointArray{anchored.offset->x, anchored.offset->y}.toJSON();
    return out;
}

Position Position::fromJSON(const JSONReader& in) {
    if (in.json().is_array()) return readPoint(in);
    if (!in.json().is_object()) in.failType("an object");

    const auto edge = in.optional<AnchorEdge>("edge");
    std::optional<PixelPoint> offset;
    if (const auto member = in.optionalMember("offset")) offset = readPoint(*member);

    if (holds(in, "anchor")) {
        rejectUnknownKeys(in, anchorFieldNames(), "anchored position");
        return Anchored{in.member("anchor").as<VornAnchor>(), edge, offset};
    }
    if (holdsAnchorKind(in)) {
        static const FieldNames flatNames = [] {
            FieldNames names = VornAnchor::fieldNames();
            names.insert({"edge", "offset"});
            return names;
        }();
        rejectUnknownKeys(in, flatNames, "anchored position");
        return Anchored{VornAnchor::fromAnchorKeys(in), edge, offset};
    }
    if (holds(in, "x")) {
        // An edge or offset means nothing beside pixel coordinates: strict reading drops them,
        // lenient reading refuses them here as unknown keys.
        static const FieldNames pixelNames{"x", "y"};
        rejectUnknownKeys(in, pixelNames, "position");
        return readPoint(in);
    }
    in.failHere("a position is [x, y] or {\"anchor\": {\"ocr\": \"…\"} | {\"ax\": {…}} | "
                "{\"point\": [x, y]}}");
}

} // namespace vorn

std::size_t std::hash<vorn::Position>::operator()(const vorn::Position& position) const noexcept {
    if (const auto point = position.pixelPoint()) return vorn::hashValues(0, *point);
    const auto& anchored = std::get<vorn::Position::Anchored>(position.value());
    return vorn::hashValues(1, anchored.anchor, anchored.edge, anchored.offset);
}
