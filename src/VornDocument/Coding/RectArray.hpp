#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// Reads a rectangle written [x, y, width, height] or {"x", "y", "width", "height"} (other
// members are ignored), as {x, y, width, height}. An array of any other length fails as data
// corrupted at the rectangle's path with "a rect is [x, y, width, height] (4 numbers), got <n>".
std::array<double, 4> decodeRectQuad(const JSONReader& in);

// A rectangle in the document format's compact form: written [x, y, width, height], read by
// decodeRectQuad. Never normalised: a negative width stays as written.
struct RectArray {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const RectArray&) const = default;

    // Throws invalid_argument for a field that is not finite: JSON has no form for it.
    nlohmann::ordered_json toJSON() const;
    static RectArray fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::RectArray> {
    std::size_t operator()(const vorn::RectArray& rect) const noexcept;
};
