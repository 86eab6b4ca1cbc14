#include "VornDocument/Document/DocumentCanvas.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>

namespace vorn {

namespace {

std::optional<double> readGrain(const JSONReader& in) {
    const auto grain = in.optional<double>("grain");
    if (!grain) return std::nullopt;
    if (!std::isfinite(*grain) || *grain < 0 || *grain > DocumentCanvas::maximumGrain)
        in.member("grain").failHere("grain is 0 to 0.2; got " + shortestDecimal(*grain));
    if (*grain == 0) return std::nullopt;
    return grain;
}

std::optional<CanvasBackground> readBackground(const JSONReader& in) {
    const auto member = in.optionalMember("background");
    if (!member) return std::nullopt;
    if (member->json().is_string()) {
        if (rootLowerCased(member->as<std::string>()) == "none") return std::nullopt;
    }
    return member->as<CanvasBackground>();
}

std::optional<std::string> explainUnknownKey(std::string_view name) {
    if (name == "crop")
        return "crop goes at the top level of the spec, next to canvas, not inside it";
    return std::nullopt;
}

} // namespace

const FieldNames& DocumentCanvas::fieldNames() {
    static const FieldNames names{"width",   "height",       "scale",     "background",
                                  "padding", "cornerRadius", "shadow",    "cutouts",
                                  "border",  "edgeEffect",   "size",      "mark",
                                  "inset",   "grain",        "watermark", "subject"};
    return names;
}

PixelRect DocumentCanvas::bounds() const {
    return {0, 0, static_cast<double>(width), static_cast<double>(height)};
}

PixelSize DocumentCanvas::contentSize() const {
    if (cutouts.empty()) return pixelSize();
    return cutoutMap().contentSize();
}

PixelRect DocumentCanvas::contentBounds() const {
    const auto content = contentSize();
    return {0, 0, static_cast<double>(content.width), static_cast<double>(content.height)};
}

bool DocumentCanvas::usesSchema3Fields() const {
    return size || mark || (background && background->kind() == CanvasBackground::Kind::wallpaper);
}

nlohmann::ordered_json DocumentCanvas::toJSON() const {
    nlohmann::ordered_json out = {
        {"width", width}, {"height", height}, {"scale", encodeFiniteNumber(scale, "canvas scale")}};
    putIfPresent(out, "background", background);
    if (padding != 0) out["padding"] = encodeFiniteNumber(padding, "canvas padding");
    if (cornerRadius != 0)
        out["cornerRadius"] = encodeFiniteNumber(cornerRadius, "canvas corner radius");
    putIfPresent(out, "shadow", shadow);
    if (!cutouts.empty()) out["cutouts"] = jsonFrom(cutouts);
    putIfPresent(out, "border", border);
    putIfPresent(out, "edgeEffect", edgeEffect);
    putIfPresent(out, "size", size);
    putIfPresent(out, "mark", mark);
    putIfPresent(out, "inset", inset);
    if (grain) out["grain"] = encodeFiniteNumber(*grain, "canvas grain");
    putIfPresent(out, "watermark", watermark);
    putIfPresent(out, "subject", subject);
    return out;
}

DocumentCanvas DocumentCanvas::fromJSON(const JSONReader& in) {
    rejectUnknownKeys(in, fieldNames(), "canvas", {}, explainUnknownKey);
    DocumentCanvas canvas;
    canvas.background = readBackground(in);
    canvas.width = in.required<std::int64_t>("width");
    canvas.height = in.required<std::int64_t>("height");
    canvas.scale = in.optional<double>("scale").value_or(1);
    canvas.padding = in.optional<double>("padding").value_or(0);
    canvas.cornerRadius = in.optional<double>("cornerRadius").value_or(0);
    canvas.shadow = in.optional<Shadow>("shadow");
    canvas.cutouts = in.optional<std::vector<Cutout>>("cutouts").value_or(std::vector<Cutout>{});
    canvas.border = in.optional<CanvasBorder>("border");
    canvas.edgeEffect = in.optional<EdgeEffect>("edgeEffect");
    canvas.size = in.optional<CanvasSize>("size");
    canvas.mark = in.optional<CanvasMark>("mark");
    canvas.inset = in.optional<CanvasInset>("inset");
    canvas.watermark = in.optional<CanvasWatermark>("watermark");
    canvas.subject = in.optional<CanvasSubject>("subject");
    canvas.grain = readGrain(in);
    return canvas;
}

} // namespace vorn

std::size_t
std::hash<vorn::DocumentCanvas>::operator()(const vorn::DocumentCanvas& canvas) const noexcept {
    std::size_t seed =
        vorn::hashValues(canvas.width, canvas.height, canvas.background, canvas.shadow,
                         canvas.border, canvas.edgeEffect, canvas.size, canvas.mark, canvas.inset,
                         canvas.watermark, canvas.subject);
    for (double number : {canvas.scale, canvas.padding, canvas.cornerRadius})
        vorn::hashCombine(seed, vorn::hashDouble(number));
    vorn::hashCombine(seed, canvas.grain ? vorn::hashDouble(*canvas.grain) : 0);
    for (const auto& cutout : canvas.cutouts)
        vorn::hashCombine(seed, std::hash<vorn::Cutout>{}(cutout));
    return seed;
}
