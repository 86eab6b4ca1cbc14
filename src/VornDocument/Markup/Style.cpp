#include "VornDocument/Markup/Style.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

namespace {

template <class T>
const std::optional<T>& either(const std::optional<T>& over, const std::optional<T>& under) {
    return over ? over : under;
}

} // namespace

std::optional<Style::TextAlign>
LenientEnumTraits<Style::TextAlign>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues, LenientMarkupSpellings::textAlign(normalized));
}

const FieldNames& Style::fieldNames() {
    static const FieldNames names{"preset", "color", "fill",   "stroke", "opacity",   "shadow",
                                  "font",   "size",  "weight", "align",  "background"};
    return names;
}

const std::vector<std::string>& Style::strokeFieldSuggestions() {
    static const std::vector<std::string> names{"stroke.dash", "stroke.cap", "stroke.width"};
    return names;
}

Style Style::presetNamed(std::string name) {
    Style out;
    out.preset = std::move(name);
    return out;
}

Style Style::merged(const Style& other) const {
    std::optional<Stroke> mergedStroke = either(other.stroke, stroke);
    if (stroke && other.stroke)
        mergedStroke = Stroke{.width = either(other.stroke->width, stroke->width),
                              .dash = either(other.stroke->dash, stroke->dash),
                              .cap = either(other.stroke->cap, stroke->cap)};
    return {.preset = either(other.preset, preset),
            .color = either(other.color, color),
            .fill = either(other.fill, fill),
            .stroke = std::move(mergedStroke),
            .opacity = either(other.opacity, opacity),
            .shadow = either(other.shadow, shadow),
            .font = either(other.font, font),
            .size = either(other.size, size),
            .weight = either(other.weight, weight),
            .align = either(other.align, align),
            .background = either(other.background, background)};
}

bool Style::isPresetOnly() const {
    return !color && !fill && !stroke && !opacity && !shadow && !font && !size && !weight &&
           !align && !background;
}

nlohmann::ordered_json Style::toJSON() const {
    if (preset && isPresetOnly()) return *preset;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "preset", preset);
    putIfPresent(out, "color", color);
    putIfPresent(out, "fill", fill);
    putIfPresent(out, "stroke", stroke);
    putIfPresent(out, "opacity", opacity);
    putIfPresent(out, "shadow", shadow);
    putIfPresent(out, "font", font);
    putIfPresent(out, "size", size);
    putIfPresent(out, "weight", weight);
    putIfPresent(out, "align", align);
    putIfPresent(out, "background", background);
    return out;
}

Style Style::fromJSON(const JSONReader& in) {
    if (in.json().is_string()) return presetNamed(in.as<std::string>());
    rejectUnknownKeys(in, fieldNames(), "style", strokeFieldSuggestions());
    // Designated initialisers run in order, so the keys are read, and the first bad one
    // reported, in the order of the fields.
    return {.preset = in.optional<std::string>("preset"),
            .color = in.optional<RGBAColor>("color"),
            .fill = in.optional<RGBAColor>("fill"),
            .stroke = in.optional<Stroke>("stroke"),
            .opacity = in.optional<double>("opacity"),
            .shadow = in.optional<Shadow>("shadow"),
            .font = in.optional<std::string>("font"),
            .size = in.optional<double>("size"),
            .weight = in.optional<FontWeight>("weight"),
            .align = in.optional<TextAlign>("align"),
            .background = in.optional<RGBAColor>("background")};
}

} // namespace vorn

std::size_t std::hash<vorn::Style>::operator()(const vorn::Style& style) const noexcept {
    const auto hashOptionalDouble = [](const std::optional<double>& value) {
        return value ? vorn::hashDouble(*value) : std::size_t{1};
    };
    return vorn::hashValues(style.preset, style.color, style.fill, style.stroke,
                            hashOptionalDouble(style.opacity), style.shadow, style.font,
                            hashOptionalDouble(style.size), style.weight, style.align,
                            style.background);
}
