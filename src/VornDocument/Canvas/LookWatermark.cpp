#include "VornDocument/Canvas/LookWatermark.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr std::string_view assetPrefix = "assets/";
constexpr std::string_view logoPrefix = "watermark-";
constexpr std::string_view logoSuffix = ".png";
constexpr std::string_view darkSuffix = "-dark.png";

// A finite number clamped into its range, or the fallback for a missing or unusable one.
double clampedNumber(const JSONReader& in, std::string_view key, double lower, double upper,
                     double fallback) {
    const auto value = in.optional<double>(key);
    if (!value || !std::isfinite(*value)) return fallback;
    return std::clamp(*value, lower, upper);
}

} // namespace

LookWatermark::LookWatermark(std::optional<std::string> text, std::optional<std::string> logo,
                             CanvasWatermark::Position position, CanvasWatermark::Anchor anchor,
                             double margin, std::optional<double> size,
                             std::optional<double> opacity, bool tile,
                             CanvasWatermark::ColorChoice color)
    : text(std::move(text)), logo(std::move(logo)), position(position), anchor(anchor),
      margin(margin), size(size.value_or(this->logo ? CanvasWatermark::defaultLogoSize
                                                    : CanvasWatermark::defaultTextSize)),
      opacity(opacity.value_or(tile ? CanvasWatermark::defaultTiledOpacity
                                    : CanvasWatermark::defaultOpacity)),
      tile(tile), color(color) {}

LookWatermark::LookWatermark(const CanvasWatermark& watermark,
                             const std::optional<std::string>& logoID)
    : text(watermark.text),
      logo(logoID ? std::optional(std::string(brandPrefix) + *logoID) : std::nullopt),
      position(watermark.position), anchor(watermark.anchor), margin(watermark.margin),
      size(watermark.size), opacity(watermark.opacity), tile(watermark.tile),
      color(watermark.color) {}

std::optional<std::string> LookWatermark::logoID() const {
    if (!logo || !logo->starts_with(brandPrefix) || logo->size() == brandPrefix.size())
        return std::nullopt;
    return logo->substr(brandPrefix.size());
}

CanvasWatermark LookWatermark::canvasWatermark(std::optional<std::string> image,
                                               std::optional<std::string> imageDark) const {
    CanvasWatermark out;
    out.text = text;
    out.image = std::move(image);
    if (out.image) out.imageDark = std::move(imageDark);
    out.position = position;
    out.anchor = anchor;
    out.margin = margin;
    out.size = size;
    out.opacity = opacity;
    out.tile = tile;
    out.color = color;
    return out;
}

std::optional<std::string> LookWatermark::logoID(const std::optional<std::string>& asset) {
    if (!asset) return std::nullopt;
    std::string_view name = *asset;
    if (name.starts_with(assetPrefix)) name.remove_prefix(assetPrefix.size());
    if (!name.starts_with(logoPrefix) || !name.ends_with(logoSuffix) || name.ends_with(darkSuffix))
        return std::nullopt;
    if (name.size() < logoPrefix.size() + logoSuffix.size()) return std::nullopt;
    const auto id =
        name.substr(logoPrefix.size(), name.size() - logoPrefix.size() - logoSuffix.size());
    if (id.empty()) return std::nullopt;
    return std::string(id);
}

std::string LookWatermark::assetName(std::string_view logoID, bool dark) {
    return std::string(logoPrefix) + std::string(logoID) +
           std::string(dark ? darkSuffix : logoSuffix);
}

nlohmann::ordered_json LookWatermark::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "text", text);
    putIfPresent(out, "logo", logo);
    out["position"] = rawValue(position);
    out["anchor"] = rawValue(anchor);
    out["margin"] = encodeFiniteNumber(margin, "watermark margin");
    out["size"] = encodeFiniteNumber(size, "watermark size");
    out["opacity"] = encodeFiniteNumber(opacity, "watermark opacity");
    out["tile"] = tile;
    out["color"] = color.text();
    return out;
}

nlohmann::ordered_json LookWatermark::agentValue() const {
    nlohmann::ordered_json out = {
        {"position", rawValue(position)},
        {"anchor", rawValue(anchor)},
        {"margin", margin},
        {"size", size},
        {"opacity", opacity},
        {"tile", tile},
        {"color", color.text()},
    };
    putIfPresent(out, "text", text);
    if (logo) out["image"] = {{"brand", true}};
    return out;
}

LookWatermark LookWatermark::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    LookWatermark out;
    out.text = in.optional<std::string>("text");
    out.logo = in.optional<std::string>("logo");
    if (const auto position = in.optional<std::string>("position"))
        out.position = watermarkPositionFromRawValue(*position).value_or(
            CanvasWatermark::Position::bottomRight);
    if (const auto anchor = in.optional<std::string>("anchor"))
        out.anchor =
            *anchor == "image" ? CanvasWatermark::Anchor::image : CanvasWatermark::Anchor::frame;
    out.tile = in.optional<bool>("tile").value_or(false);
    out.margin = clampedNumber(in, "margin", 0, 0.25, CanvasWatermark::defaultMargin);
    out.size = clampedNumber(in, "size", 0.005, CanvasWatermark::maximumSize,
                             out.logo ? CanvasWatermark::defaultLogoSize
                                      : CanvasWatermark::defaultTextSize);
    out.opacity = clampedNumber(in, "opacity", 0, 1,
                                out.tile ? CanvasWatermark::defaultTiledOpacity
                                         : CanvasWatermark::defaultOpacity);
    if (const auto color = in.optional<std::string>("color")) {
        if (*color == "theme") {
            out.color = CanvasWatermark::ColorChoice::theme();
        } else if (const auto custom =
                       *color == "auto" ? std::nullopt : RGBAColor::fromHex(*color)) {
            out.color = CanvasWatermark::ColorChoice::custom(*custom);
        }
    }
    return out;
}

} // namespace vorn

std::size_t
std::hash<vorn::LookWatermark>::operator()(const vorn::LookWatermark& watermark) const noexcept {
    std::size_t seed = std::hash<std::optional<std::string>>{}(watermark.text);
    vorn::hashCombine(seed, std::hash<std::optional<std::string>>{}(watermark.logo));
    vorn::hashCombine(seed, static_cast<std::size_t>(watermark.position));
    vorn::hashCombine(seed, static_cast<std::size_t>(watermark.anchor));
    vorn::hashCombine(seed, vorn::hashDouble(watermark.margin));
    vorn::hashCombine(seed, vorn::hashDouble(watermark.size));
    vorn::hashCombine(seed, vorn::hashDouble(watermark.opacity));
    vorn::hashCombine(seed, std::hash<bool>{}(watermark.tile));
    vorn::hashCombine(seed, static_cast<std::size_t>(watermark.color.kind()));
    if (const auto custom = watermark.color.customColor())
        vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(*custom));
    return seed;
}
