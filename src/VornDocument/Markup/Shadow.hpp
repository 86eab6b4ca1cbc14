#pragma once

#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// A drop shadow: of an item, of the canvas frame, of a beautify request. All fields are always
// set; lengths are pixels. A plain value.
struct Shadow {
    RGBAColor color;
    double radius = 0;
    double offsetX = 0;
    double offsetY = 0;

    // Transparent black with no blur and no offset: what stands for "no shadow" in a style.
    static const Shadow none;

    // A shadow that cannot be seen: fully transparent, or neither blurred nor moved. Style
    // resolution drops such a shadow, so a style can switch off an inherited one.
    bool isInvisible() const;

    bool operator==(const Shadow&) const = default;

    // Always the full object {"color", "radius", "offset": [x, y]}, also for Shadow::none.
    nlohmann::ordered_json toJSON() const;
    // Takes false and the words "none", "off", "no", "false" (any case, trimmed) as
    // Shadow::none; an object's missing keys take the default shadow's values
    // ("#00000066", radius 12, offset [0, 4]). Lenient input refuses unknown keys.
    static Shadow fromJSON(const JSONReader& in);
};

inline constexpr Shadow Shadow::none{RGBAColor{0, 0, 0, 0}, 0, 0, 0};

} // namespace vorn

template <>
struct std::hash<vorn::Shadow> {
    std::size_t operator()(const vorn::Shadow& shadow) const noexcept;
};
