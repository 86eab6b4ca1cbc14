#include "VornDocument/Canvas/CanvasBackground.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"
#include "VornDocument/Coding/FieldSuggestion.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

std::vector<std::string> wallpaperIDs() {
    std::vector<std::string> ids;
    for (const auto& entry : WallpaperCatalog::all()) ids.push_back(entry.id);
    return ids;
}

std::string joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

std::optional<CanvasBackground::Kind> kindNamed(std::string_view name) {
    for (std::size_t index = 0; index < CanvasBackground::kindNames.size(); ++index) {
        if (CanvasBackground::kindNames[index] == name)
            return static_cast<CanvasBackground::Kind>(index);
    }
    return std::nullopt;
}

CanvasBackground fromText(const JSONReader& in, const std::string& text) {
    const auto color = RGBAColor::fromHex(text);
    // A text that reads as a colour is a colour, even where a wallpaper alias spells the same.
    if (in.isLenient() && !color) {
        if (auto id = WallpaperCatalog::resolve(text)) return CanvasBackground::wallpaper(*id);
    }
    if (color) return CanvasBackground::solid(*color);
    in.failHere("a background is a color string, a wallpaper id (" + joined(wallpaperIDs(), ", ") +
                ") or {\"type\": \"solid\" | \"gradient\" | \"image\" | \"wallpaper\", ...}, "
                "got \"" +
                text + "\"");
}

} // namespace

std::string CanvasBackground::unknownWallpaperMessage(std::string_view name) {
    const auto ids = wallpaperIDs();
    std::string message = "unknown wallpaper '" + std::string(name) + "'";
    if (const auto near = FieldSuggestion::closest(name, ids))
        message += " (did you mean '" + *near + "'?)";
    return message + "; use one of " + joined(ids, ", ");
}

nlohmann::ordered_json CanvasBackground::toJSON() const {
    nlohmann::ordered_json out = {{"type", kindNames[value.index()]}};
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
        value);
    return out;
}

CanvasBackground CanvasBackground::fromJSON(const JSONReader& in) {
    if (in.json().is_string()) return fromText(in, in.as<std::string>());
    if (!in.json().is_object()) in.failType("an object");
    const auto type = in.required<std::string>("type");
    const auto kind = kindNamed(type);
    if (!kind) in.member("type").failHere("has an unknown value \"" + type + "\"");
    switch (*kind) {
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
        auto id = in.required<std::string>("id");
        if (!in.isLenient()) return wallpaper(std::move(id));
        if (auto resolved = WallpaperCatalog::resolve(id)) return wallpaper(std::move(*resolved));
        in.fail("id", unknownWallpaperMessage(id));
    }
    }
    in.failHere("has an unknown background type");
}

} // namespace vorn

std::size_t std::hash<vorn::CanvasBackground>::operator()(
    const vorn::CanvasBackground& background) const noexcept {
    std::size_t seed = background.value.index();
    std::visit(
        [&seed](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, vorn::CanvasBackground::Solid>) {
                vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(payload.color));
            } else if constexpr (std::is_same_v<T, vorn::CanvasBackground::Gradient>) {
                for (const auto& color : payload.colors)
                    vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(color));
                vorn::hashCombine(seed, vorn::hashDouble(payload.angle));
            } else if constexpr (std::is_same_v<T, vorn::CanvasBackground::Image>) {
                vorn::hashCombine(seed, std::hash<std::string>{}(payload.asset));
            } else {
                vorn::hashCombine(seed, std::hash<std::string>{}(payload.id));
            }
        },
        background.value);
    return seed;
}
