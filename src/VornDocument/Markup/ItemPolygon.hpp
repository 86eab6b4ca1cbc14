#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// The payload of a polygon item (type "polygon"): a regular polygon filling a rectangle, or a
// free closed polygon through given image-pixel points. Ranges are not checked here: the
// document validation reports them and the renderer clamps what it still draws. A plain value.
struct ItemPolygon {
    static constexpr int maximumSides = 100;

    // `sides` corners (valid 3...maximumSides), the first pointing up, stretched on each axis
    // to touch all four sides of the rectangle and turned about its centre.
    struct Regular {
        Region rect;
        int sides = 3;

        bool operator==(const Regular&) const = default;
    };

    // Drawn through the points in their order, never fitted or turned.
    struct Vertices {
        std::vector<PixelPoint> points;

        bool operator==(const Vertices&) const = default;
    };

    using Shape = std::variant<Regular, Vertices>;

    Shape shape;
    // Degrees, clockwise on screen, about the rectangle's centre. Only the regular form uses it:
    // a free polygon ignores it, and its JSON form cannot carry one.
    double rotation = 0;

    explicit ItemPolygon(Shape polygonShape, double turn = 0)
        : shape(std::move(polygonShape)), rotation(turn) {}
    ItemPolygon(Region rect, int sides, double turn)
        : shape(Regular{std::move(rect), sides}), rotation(turn) {}

    bool operator==(const ItemPolygon&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object: "points" alone for a free polygon;
    // "rect", then "sides" and "rotation" when not at their defaults, for a regular one.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. Exactly one
    // of "rect" and "points" must be there, and "sides" or "rotation" only with "rect".
    static ItemPolygon fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemPolygon> {
    std::size_t operator()(const vorn::ItemPolygon& polygon) const noexcept;
};
