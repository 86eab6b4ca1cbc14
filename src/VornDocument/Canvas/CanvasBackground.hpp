#pragma once

#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// The fill drawn around the padded image of a canvas: a flat colour, a linear gradient, an
// image from the document package, or a built-in wallpaper. The same value names a background
// wherever one is named (canvas edits, looks, beautify requests). A plain value.
struct CanvasBackground {
    enum class Kind { solid, gradient, image, wallpaper };

    struct Solid {
        RGBAColor color;
        bool operator==(const Solid&) const = default;
    };
    struct Gradient {
        std::vector<RGBAColor> colors;
        double angle = 90; // degrees: 0 runs left to right, 90 top to bottom
        bool operator==(const Gradient&) const = default;
    };
    struct Image {
        std::string asset; // a package asset reference, "assets/…"
        bool operator==(const Image&) const = default;
    };
    struct Wallpaper {
        std::string id; // a WallpaperCatalog id
        bool operator==(const Wallpaper&) const = default;
    };

    static constexpr std::array<std::string_view, 4> kindNames{"solid", "gradient", "image",
                                                               "wallpaper"};

    static CanvasBackground solid(RGBAColor color) { return {Solid{color}}; }
    static CanvasBackground gradient(std::vector<RGBAColor> colors, double angle = 90) {
        return {Gradient{std::move(colors), angle}};
    }
    static CanvasBackground image(std::string asset) { return {Image{std::move(asset)}}; }
    static CanvasBackground wallpaper(std::string id) { return {Wallpaper{std::move(id)}}; }

    std::variant<Solid, Gradient, Image, Wallpaper> value;

    Kind kind() const { return static_cast<Kind>(value.index()); }
    bool operator==(const CanvasBackground&) const = default;

    // The refusal of a wallpaper name the catalogue does not know: "unknown wallpaper
    // '<name>' (did you mean '<id>'?); use one of <every id>", the hint only when one is near.
    static std::string unknownWallpaperMessage(std::string_view name);

    // Always the typed object: {"type": "solid", "color": …} and so on; a gradient writes its
    // angle too.
    nlohmann::ordered_json toJSON() const;
    // A hexadecimal colour text, or an object with "type" and its payload. Lenient reading also
    // takes a wallpaper name as a text (when it is not a colour), resolves wallpaper ids through
    // the catalogue and refuses unknown keys; strict reading keeps an object's id unchecked.
    static CanvasBackground fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasBackground> {
    std::size_t operator()(const vorn::CanvasBackground& background) const noexcept;
};
