#include "VornDocument/AnnotationInput/CanvasPatch.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr std::string_view removalText = "none";

bool isRemovalWord(std::string_view text) {
    const auto lowered = rootLowerCased(text);
    return lowered == "none" || lowered == "off" || lowered == "no" || lowered == "free";
}

// Whether the key switches its setting off: null, false or a removal word.
bool removes(const JSONReader& in, std::string_view key) {
    const auto& json = in.json();
    const auto found = json.find(std::string(key));
    if (found == json.end()) return false;
    if (found->is_null()) return true;
    if (found->is_string()) return isRemovalWord(found->get_ref<const std::string&>());
    if (found->is_boolean()) return !found->get<bool>();
    return false;
}

template <class T>
void readSwitchable(const JSONReader& in, std::string_view key, std::optional<T>& value,
                    bool& removal) {
    if (removes(in, key))
        removal = true;
    else
        value = in.optional<T>(key);
}

std::optional<std::vector<Cutout>> readCutouts(const JSONReader& in) {
    const auto& json = in.json();
    const auto found = json.find("cutouts");
    if (found == json.end()) return std::nullopt;
    if (found->is_null()) return std::vector<Cutout>{};
    const auto member = in.member("cutouts");
    if (found->is_array()) return member.as<std::vector<Cutout>>();
    return std::vector<Cutout>{member.as<Cutout>()};
}

std::optional<double> readGrain(const JSONReader& in) {
    const auto grain = in.optional<double>("grain");
    if (!grain) return std::nullopt;
    if (!std::isfinite(*grain) || *grain < 0 || *grain > 100)
        in.member("grain").failHere("grain is 0 to 0.2 (or a percentage up to 20); got " +
                                    shortestDecimal(*grain));
    return *grain > 1 ? *grain / 100 : *grain;
}

std::optional<std::string> explainUnknownKey(std::string_view name) {
    if (name == "crop")
        return "crop goes at the top level of the spec, next to canvas, not inside it";
    return std::nullopt;
}

template <class T>
void writeSwitchable(nlohmann::ordered_json& out, const char* key, const std::optional<T>& value,
                     bool removal) {
    if (removal)
        out[key] = removalText;
    else if (value)
        out[key] = jsonFrom(*value);
}

template <class T>
void applySwitchable(std::optional<T>& target, const std::optional<T>& value, bool removal) {
    if (removal)
        target.reset();
    else if (value)
        target = value;
}

} // namespace

DocumentCanvas CanvasPatch::applied(DocumentCanvas canvas) const {
    if (width) canvas.width = *width;
    if (height) canvas.height = *height;
    if (scale) canvas.scale = *scale;
    applySwitchable(canvas.background, background, removesBackground);
    if (padding) canvas.padding = *padding;
    if (cornerRadius) canvas.cornerRadius = *cornerRadius;
    if (shadow) canvas.shadow = shadow;
    if (cutouts) canvas.cutouts = *cutouts;
    applySwitchable(canvas.border, border, removesBorder);
    applySwitchable(canvas.edgeEffect, edgeEffect, removesEdgeEffect);
    applySwitchable(canvas.size, size, removesSize);
    applySwitchable(canvas.mark, mark, removesMark);
    if (removesInset)
        canvas.inset.reset();
    else if (inset)
        canvas.inset = inset->width > 0 ? inset : std::nullopt;
    if (removesGrain)
        canvas.grain.reset();
    else if (grain)
        canvas.grain = CanvasGrain::normalized(grain);
    if (watermark) {
        if (watermark->kind() == WatermarkChoice::Kind::off) canvas.watermark.reset();
        if (watermark->kind() == WatermarkChoice::Kind::custom)
            canvas.watermark = watermark->customWatermark();
    }
    applySwitchable(canvas.subject, subject, removesSubject);
    return canvas;
}

nlohmann::ordered_json CanvasPatch::toJSON() const {
    auto out = nlohmann::ordered_json::object();
    if (width) out["width"] = *width;
    if (height) out["height"] = *height;
    if (scale) out["scale"] = *scale;
    writeSwitchable(out, "background", background, removesBackground);
    if (padding) out["padding"] = *padding;
    if (cornerRadius) out["cornerRadius"] = *cornerRadius;
    if (shadow) out["shadow"] = jsonFrom(*shadow);
    if (cutouts) out["cutouts"] = jsonFrom(*cutouts);
    writeSwitchable(out, "border", border, removesBorder);
    writeSwitchable(out, "edgeEffect", edgeEffect, removesEdgeEffect);
    writeSwitchable(out, "size", size, removesSize);
    writeSwitchable(out, "mark", mark, removesMark);
    writeSwitchable(out, "inset", inset, removesInset);
    writeSwitchable(out, "grain", grain, removesGrain);
    if (watermark) out["watermark"] = watermark->toJSON();
    writeSwitchable(out, "subject", subject, removesSubject);
    return out;
}

CanvasPatch CanvasPatch::fromJSON(const JSONReader& in) {
    rejectUnknownKeys(in, DocumentCanvas::fieldNames(), "canvas", {}, explainUnknownKey);
    if (!in.json().is_object()) in.failType("an object");
    CanvasPatch patch;
    patch.width = in.optional<std::int64_t>("width");
    patch.height = in.optional<std::int64_t>("height");
    patch.scale = in.optional<double>("scale");
    patch.padding = in.optional<double>("padding");
    patch.cornerRadius = in.optional<double>("cornerRadius");
    patch.shadow = in.optional<Shadow>("shadow");
    patch.cutouts = readCutouts(in);
    readSwitchable(in, "border", patch.border, patch.removesBorder);
    readSwitchable(in, "edgeEffect", patch.edgeEffect, patch.removesEdgeEffect);
    readSwitchable(in, "size", patch.size, patch.removesSize);
    readSwitchable(in, "mark", patch.mark, patch.removesMark);
    readSwitchable(in, "inset", patch.inset, patch.removesInset);
    if (removes(in, "grain"))
        patch.removesGrain = true;
    else
        patch.grain = readGrain(in);
    if (in.json().contains("watermark")) {
        const auto& value = in.json().at("watermark");
        patch.watermark =
            value.is_null() ? WatermarkChoice::off() : in.member("watermark").as<WatermarkChoice>();
    }
    readSwitchable(in, "subject", patch.subject, patch.removesSubject);
    if (const auto found = in.json().find("background"); found != in.json().end()) {
        if (found->is_null() ||
            (found->is_string() && rootLowerCased(found->get_ref<const std::string&>()) == "none"))
            patch.removesBackground = true;
        else
            patch.background = in.member("background").as<DocumentCanvas::Background>();
    }
    return patch;
}

} // namespace vorn
