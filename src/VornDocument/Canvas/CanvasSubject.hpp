#pragma once

#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// A subject lifted off its background, as stored on a canvas: how it was lifted, the mask
// asset, what detection kept, and the edge treatment. The background-removal code builds it;
// the renderer masks the original image with it. A plain value.
struct CanvasSubject {
    enum class Method {
        subject,     // detection found the foreground objects
        color,       // a flat background colour was filled from the edges
        transparent, // the image already had transparent edges; there is no mask
    };

    enum class Edge {
        soft,  // the mask as computed
        sharp, // thresholded at 50% with about one pixel of anti-aliasing
    };

    static constexpr double defaultTolerance = 0.03;
    static constexpr double maximumTolerance = 0.5;
    // The JSON keys in writing order.
    static const std::vector<std::string>& fieldNames();

    // A flat-colour removal has hard edges; a detected or already transparent subject keeps
    // the mask's own.
    static Edge defaultEdge(Method method) {
        return method == Method::color ? Edge::sharp : Edge::soft;
    }

    // Everything but the method; a missing edge becomes the method's default.
    struct Details {
        std::optional<std::string> mask = {};
        std::optional<std::vector<int>> instances = {};
        std::optional<int> found = {};
        std::optional<double> tolerance = {};
        std::optional<RGBAColor> color = {};
        std::optional<Edge> edge = {};
    };

    explicit CanvasSubject(Method method);
    CanvasSubject(Method method, Details details);

    std::optional<std::string> mask; // "assets/…": 8-bit grey, 255 keeps a pixel, 0 removes it
    Method method;
    std::optional<std::vector<int>> instances; // the detected objects kept, numbered from 1
    std::optional<int> found;                  // how many objects detection found
    std::optional<double> tolerance;           // of a flat-colour removal, 0...0.5
    std::optional<RGBAColor> color;            // the flat background colour removed
    Edge edge;

    bool operator==(const CanvasSubject&) const = default;

    // "method" and "edge" always, the other keys only when present.
    nlohmann::ordered_json toJSON() const;
    // The same in strict and lenient reading, except that a lenient reader refuses unknown
    // keys. A stored subject is never repaired: a missing mask (unless the image was already
    // transparent) or a tolerance outside 0...0.5 refuses the whole value.
    static CanvasSubject fromJSON(const JSONReader& in);
};

inline constexpr RawValueTable<CanvasSubject::Method, 3> subjectMethodRawValues{{
    {CanvasSubject::Method::subject, "subject"},
    {CanvasSubject::Method::color, "color"},
    {CanvasSubject::Method::transparent, "transparent"},
}};

inline constexpr RawValueTable<CanvasSubject::Edge, 2> subjectEdgeRawValues{{
    {CanvasSubject::Edge::soft, "soft"},
    {CanvasSubject::Edge::sharp, "sharp"},
}};

constexpr std::string_view rawValue(CanvasSubject::Method method) {
    return rawValueIn(subjectMethodRawValues, method);
}

constexpr std::string_view rawValue(CanvasSubject::Edge edge) {
    return rawValueIn(subjectEdgeRawValues, edge);
}

} // namespace vorn

template <>
struct std::hash<vorn::CanvasSubject> {
    std::size_t operator()(const vorn::CanvasSubject& subject) const noexcept;
};
