#pragma once

#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// A band of colour drawn around the image inside the Beautify frame, between
// the image and the background. Built without checks; reading checks the width.
// A plain value.
struct CanvasInset {
    static constexpr double maximumWidth = 4096;

    double width = 0; // image pixels, 0...4096
    RGBAColor color = RGBAColors::white;

    bool operator==(const CanvasInset&) const = default;

    // Both keys always, the white colour included. Throws invalid_argument for a
    // width that is not finite: JSON cannot hold it.
    nlohmann::ordered_json toJSON() const;
    // Strict: an object with a required "width" and an optional "color" (white
    // when absent). Lenient input also takes a bare number as the width in white,
    // and refuses unknown keys. A width that is not finite or outside 0...4096
    // never reads.
    static CanvasInset fromJSON(const JSONReader& in);
};

// The film grain laid over a Beautify background; its strength is a plain
// optional number on the canvas.
struct CanvasGrain {
    static constexpr double maximum = 0.2;

    CanvasGrain() = delete;

    // The strength to draw for a requested one: none for none, a value that is
    // not finite or a value at or below 0; the maximum for anything above it; the
    // value itself otherwise.
    static std::optional<double> normalized(std::optional<double> strength);
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasInset> {
    std::size_t operator()(const vorn::CanvasInset& inset) const noexcept;
};
