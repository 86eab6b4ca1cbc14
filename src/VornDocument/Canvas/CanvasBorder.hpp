#pragma once

#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// A solid line drawn just inside the image edge. Reading checks no ranges; document validation
// reports a bad width. A plain value.
struct CanvasBorder {
    static constexpr RGBAColor defaultColor{28, 28, 30, 255};

    double width = 0; // image pixels
    RGBAColor color = defaultColor;

    bool operator==(const CanvasBorder&) const = default;

    // "width" always, "color" only when it differs from the default. Throws invalid_argument
    // for a width that is not finite: JSON cannot hold it.
    nlohmann::ordered_json toJSON() const;
    // An object with a required "width" and an optional "color"; lenient input also takes a bare
    // number as the width in the default colour, and refuses unknown keys.
    static CanvasBorder fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasBorder> {
    std::size_t operator()(const vorn::CanvasBorder& border) const noexcept;
};
