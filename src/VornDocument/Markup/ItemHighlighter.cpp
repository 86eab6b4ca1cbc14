#include "VornDocument/Markup/ItemHighlighter.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/PointArray.hpp"

namespace vorn {

nlohmann::ordered_json encodePointList(const std::vector<PixelPoint>& points) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const PixelPoint& point : points) out.push_back(PointArray{point.x, point.y}.toJSON());
    return out;
}

std::vector<PixelPoint> decodePointList(const JSONReader& in, std::string_view key) {
    std::vector<PixelPoint> out;
    for (const PointArray& point : in.required<std::vector<PointArray>>(key))
        out.push_back({point.x, point.y});
    return out;
}

const FieldNames& ItemHighlighter::fieldNames() {
    static const FieldNames names{"rect", "points", "textOnly"};
    return names;
}

nlohmann::ordered_json ItemHighlighter::toJSON() const {
    if (const auto* points = std::get_if<std::vector<PixelPoint>>(&shape))
        return {{"points", encodePointList(*points)}};
    nlohmann::ordered_json out = {{"rect", std::get<Region>(shape).toJSON()}};
    if (textOnly) out["textOnly"] = true;
    return out;
}

ItemHighlighter ItemHighlighter::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    // Presence decides the shape, whatever the value: a null "points" still rules out "rect".
    const bool hasRect = in.json().contains("rect");
    const bool hasPoints = in.json().contains("points");
    if (hasRect == hasPoints) in.failHere("a highlighter takes exactly one of 'rect' or 'points'");
    Shape shape =
        hasRect ? Shape(in.required<Region>("rect")) : Shape(decodePointList(in, "points"));
    const bool textOnly = in.optional<bool>("textOnly").value_or(false);
    if (textOnly && hasPoints)
        in.fail("textOnly", "'textOnly' works on a highlighter 'rect', not on freehand 'points'");
    return {std::move(shape), textOnly};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemHighlighter>::operator()(
    const vorn::ItemHighlighter& highlighter) const noexcept {
    std::size_t seed = highlighter.shape.index();
    if (const auto* region = std::get_if<vorn::Region>(&highlighter.shape)) {
        vorn::hashCombine(seed, std::hash<vorn::Region>{}(*region));
    } else {
        const auto& points = std::get<std::vector<vorn::PixelPoint>>(highlighter.shape);
        vorn::hashCombine(seed, points.size());
        for (const auto& point : points)
            vorn::hashCombine(seed, std::hash<vorn::PixelPoint>{}(point));
    }
    vorn::hashCombine(seed, highlighter.textOnly);
    return seed;
}
