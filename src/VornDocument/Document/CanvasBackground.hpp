#pragma once

#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// The fill drawn around the padded image of a canvas: a flat colour, a linear gradient, an
// image from the document package or a built-in wallpaper. Nothing about the colours, the
// angle or the asset is checked here; validation and the renderer judge them. A plain value.
class CanvasBackground {
public:
    enum class Kind { solid, gradient, image, wallpaper };
    static constexpr std::array<std::pair<Kind, std::string_view>, 4> kindRawValues{{
        {Kind::solid, "solid"},
        {Kind::gradient, "gradient"},
        {Kind::image, "image"},
        {Kind::wallpaper, "wallpaper"},
    }};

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
        std::string asset; // a package asset reference such as "assets/paper.png"
        bool operator==(const Image&) const = default;
    };
    struct Wallpaper {
        std::string id; // a WallpaperCatalog id once read leniently; kept as written when strict
        bool operator==(const Wallpaper&) const = default;
    };
    using Value = std::variant<Solid, Gradient, Image, Wallpaper>;

    explicit CanvasBackground(Value value) : m_value(std::move(value)) {}

    static CanvasBackground solid(RGBAColor color) { return CanvasBackground(Solid{color}); }
    static CanvasBackground gradient(std::vector<RGBAColor> colors, double angle) {
        return CanvasBackground(Gradient{std::move(colors), angle});
    }
    static CanvasBackground image(std::string asset) {
        return CanvasBackground(Image{std::move(asset)});
    }
    static CanvasBackground wallpaper(std::string id) {
        return CanvasBackground(Wallpaper{std::move(id)});
    }

    const Value& value() const { return m_value; }
    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isWallpaper() const { return kind() == Kind::wallpaper; }

    bool operator==(const CanvasBackground&) const = default;

    // Always the typed object form; a gradient always carries its angle. Throws
    // invalid_argument for an angle that is not finite.
    nlohmann::json toJSON() const;
    // A hexadecimal colour text, or (lenient reading only) a wallpaper name, or the typed
    // object. Lenient reading also refuses unknown members and resolves wallpaper ids through
    // the catalogue, failing on one it does not know.
    static CanvasBackground fromJSON(const JSONReader& in);

private:
    Value m_value;
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasBackground> {
    std::size_t operator()(const vorn::CanvasBackground& background) const noexcept;
};
