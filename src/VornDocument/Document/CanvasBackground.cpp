#include "VornDocument/Document/CanvasBackground.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"
#include "VornDocument/Coding/FieldSuggestion.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {

namespace {

std::string wallpaperIDs() {
    std::string out;
    for (const auto& entry : WallpaperCatalog::all()) {
        if (!out.empty()) out += ", ";
        out += entry.id;
    }
    return out;
}

CanvasBackground fromText(const JSONReader& in, const std::string& text) {
    const auto color = RGBAColor::fromHex(text);
    // A colour text always wins: "bad" is #BBAADD, never a wallpaper alias.
    if (in.isLenient() && !color) {
        if (auto id = WallpaperCatalog::resolve(text)) return CanvasBackground::wallpaper(*id);
    }
    if (color) return CanvasBackground::solid(*color);
    in.failHere(
        fmt::format("a background is a color string, a wallpaper id ({}) or {{\"type\": "
                    "\"solid\" | \"gradient\" | \"image\" | \"wallpaper\", ...}}, got \"{}\"",
                    wallpaperIDs(), text));
}

std::string resolvedWallpaperID(const JSONReader& in) {
    auto id = in.required<std::string>("id");
    if (!in.isLenient()) return id;
    if (auto resolved = WallpaperCatalog::resolve(id)) return *resolved;
    std::vector<std::string> ids;
    for (const auto& entry : WallpaperCatalog::all()) ids.push_back(entry.id);
    const auto candidate = FieldSuggestion::closest(id, ids);
    const auto suggestion = candidate ? fmt::format(" (did you mean '{}'?)", *candidate) : "";
    in.fail("id",
            fmt::format("unknown wallpaper '{}'{}; use one of {}", id, suggestion, wallpaperIDs()));
}

} // namespace

nlohmann::json CanvasBackground::toJSON() const {
    nlohmann::json out = {{"type", rawValueIn(kindRawValues, kind())}};
    std::visit(
        [&out](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Solid>) {
                out["color"] = payload.color.toJSON();
            } else if constexpr (std::is_same_v<T, Gradient>) {
                out["colors"] = jsonFrom(payload.colors);
                out["angle"] = encodeFiniteNumber(payload.angle, "gradient angle");
            } else if constexpr (std::is_same_v<T, Image>) {
                out["asset"] = payload.asset;
            } else {
                out["id"] = payload.id;
            }
        },
        m_value);
    return out;
}

CanvasBackground CanvasBackground::fromJSON(const JSONReader& in) {
    if (in.json().is_string()) return fromText(in, in.as<std::string>());
    if (!in.json().is_object()) in.failType("an object");
    switch (in.requiredEnum("type", kindRawValues)) {
    case Kind::solid: {
        static const FieldNames keys{"type", "color"};
        rejectUnknownKeys(in, keys, "solid background");
        return solid(in.required<RGBAColor>("color"));
    }
    case Kind::gradient: {
        static const FieldNames keys{"type", "colors", "angle"};
        rejectUnknownKeys(in, keys, "gradient background");
        auto colors = in.required<std::vector<RGBAColor>>("colors");
        return gradient(std::move(colors), in.optional<double>("angle").value_or(90));
    }
    case Kind::image: {
        static const FieldNames keys{"type", "asset"};
        rejectUnknownKeys(in, keys, "image background");
        return image(in.required<std::string>("asset"));
    }
    case Kind::wallpaper: {
        static const FieldNames keys{"type", "id"};
        rejectUnknownKeys(in, keys, "wallpaper background");
        return wallpaper(resolvedWallpaperID(in));
    }
    }
    in.failHere("has an unknown background type"); // unreachable: every kind returns above
}

} // namespace vorn

std::size_t std::hash<vorn::CanvasBackground>::operator()(
    const vorn::CanvasBackground& background) const noexcept {
    std::size_t seed = static_cast<std::size_t>(background.kind());
    std::visit(
        [&seed](const auto& payload) {
            if constexpr (requires { payload.color; }) {
                vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(payload.color));
            } else if constexpr (requires { payload.colors; }) {
                for (const auto& color : payload.colors)
                    vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(color));
                vorn::hashCombine(seed, vorn::hashDouble(payload.angle));
            } else if constexpr (requires { payload.asset; }) {
                vorn::hashCombine(seed, std::hash<std::string>{}(payload.asset));
            } else {
                vorn::hashCombine(seed, std::hash<std::string>{}(payload.id));
            }
        },
        background.value());
    return seed;
}
