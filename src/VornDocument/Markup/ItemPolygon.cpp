#include "VornDocument/Markup/ItemPolygon.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/PointArray.hpp"

namespace vorn {

namespace {

// Presence decides the form, whatever the value: even a null "points" rules out a "rect".
bool holds(const JSONReader& in, std::string_view key) { return in.json().contains(key); }

} // namespace

const FieldNames& ItemPolygon::fieldNames() {
    static const FieldNames names{"rect", "sides", "points", "rotation"};
    return names;
}

nlohmann::ordered_json ItemPolygon::toJSON() const {
    if (const auto* vertices = std::get_if<Vertices>(&shape)) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const PixelPoint& point : vertices->points)
            points.push_back(PointArray{point.x, point.y}.toJSON());
        return {{"points", std::move(points)}};
    }
    const auto& regular = std::get<Regular>(shape);
    nlohmann::ordered_json out = {{"rect", regular.rect.toJSON()}};
    if (regular.sides != 3) out["sides"] = regular.sides;
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemPolygon ItemPolygon::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    const bool hasRect = holds(in, "rect");
    const bool hasPoints = holds(in, "points");
    if (hasRect && !hasPoints) {
        return ItemPolygon(in.required<Region>("rect"), in.optional<int>("sides").value_or(3),
                           in.optional<double>("rotation").value_or(0));
    }
    if (hasPoints && !hasRect) {
        // Even a rotation of 0 is refused: the writer would drop it, so the reader must not
        // suggest that it meant anything.
        if (holds(in, "sides") || holds(in, "rotation"))
            in.failHere("'sides' and 'rotation' go with a polygon's 'rect'; a polygon with "
                        "'points' is drawn through them as given");
        Vertices vertices;
        for (const PointArray& point : in.required<std::vector<PointArray>>("points"))
            vertices.points.push_back({point.x, point.y});
        return ItemPolygon(std::move(vertices));
    }
    in.failHere("a polygon takes exactly one of 'rect' (a regular polygon with 'sides', default "
                "3) or 'points' (its vertices)");
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemPolygon>::operator()(const vorn::ItemPolygon& polygon) const noexcept {
    std::size_t seed = polygon.shape.index();
    if (const auto* regular = std::get_if<vorn::ItemPolygon::Regular>(&polygon.shape)) {
        vorn::hashCombine(seed, vorn::hashValues(regular->rect, regular->sides));
    } else {
        for (const auto& point : std::get<vorn::ItemPolygon::Vertices>(polygon.shape).points)
            vorn::hashCombine(seed, std::hash<vorn::PixelPoint>{}(point));
    }
    vorn::hashCombine(seed, vorn::hashDouble(polygon.rotation));
    return seed;
}
