#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/AnchorEdge.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

namespace vorn {

class AnchorResolving;
class JSONReader;

// Where a point-like part of an item sits (an arrow's end, a text's origin, a step's target):
// fixed image pixels, or a point of an anchor's frame found when the item is used. A plain
// value compared and hashed over its case and every field.
class Position {
public:
    struct Anchored {
        VornAnchor anchor;
        std::optional<AnchorEdge> edge;   // absent: the caller's default edge
        std::optional<PixelPoint> offset; // pixels added after the edge point

        bool operator==(const Anchored&) const = default;
    };

    Position(PixelPoint point) : m_value(point) {}                // NOLINT: implicit by design
    Position(Anchored anchored) : m_value(std::move(anchored)) {} // NOLINT: implicit by design

    static Position at(double x, double y) { return PixelPoint{x, y}; }
    static Position anchored(VornAnchor anchor, std::optional<AnchorEdge> edge = std::nullopt,
                             std::optional<PixelPoint> offset = std::nullopt) {
        return Anchored{std::move(anchor), edge, offset};
    }

    const std::variant<PixelPoint, Anchored>& value() const { return m_value; }
    std::optional<PixelPoint> pixelPoint() const;
    std::optional<VornAnchor> anchoredTo() const;

    // Nothing for a pixel position; otherwise its own edge, else the given default.
    std::optional<AnchorEdge> edge(AnchorEdge defaultEdge) const;
    // Whether the effective edge is automatic; false for a pixel position.
    bool isAuto(AnchorEdge defaultEdge) const;

    // Nothing for a pixel position; otherwise the resolver's frame of the anchor. A resolver
    // failure propagates unchanged.
    std::optional<PixelRect> anchorFrame(const AnchorResolving& resolver) const;

    // The position in image pixels. An anchored position takes its edge's point on the
    // anchor's frame; the automatic edge faces `toward` pushed by `gap` (the frame's centre
    // without a target); the offset is added last. A resolver failure propagates unchanged and
    // nothing is invented in its place.
    PixelPoint resolve(const AnchorResolving& resolver, AnchorEdge defaultEdge,
                       const std::optional<PixelRect>& toward = std::nullopt, double gap = 0) const;

    bool operator==(const Position&) const = default;

    // The keys of an anchored position object: "anchor", "edge", "offset".
    static const FieldNames& anchorFieldNames();

    // [x, y] for a pixel position; {"anchor": {…}, "edge": …, "offset": [dx, dy]} otherwise.
    nlohmann::ordered_json toJSON() const;
    // Also reads {"x": …, "y": …} and the flat {"ocr": "Save", "edge": "left"}.
    static Position fromJSON(const JSONReader& in);

private:
    std::variant<PixelPoint, Anchored> m_value;
};

} // namespace vorn

template <>
struct std::hash<vorn::Position> {
    std::size_t operator()(const vorn::Position& position) const noexcept;
};
