#include "VornDocument/Markup/Shadow.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Coding/PointArray.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <algorithm>
#include <string>
#include <tuple>

namespace vorn {

namespace {

constexpr std::string_view shadowExplanation =
    R"(a shadow is an object such as {"color": "#00000066", "radius": 12, "offset": [0, 4]}; )"
    R"(use false (or "none") for no shadow)";

// The values an object takes for the keys it leaves out, so {} is a usable soft shadow.
constexpr RGBAColor defaultColor{0, 0, 0, 0x66};
constexpr double defaultRadius = 12;
constexpr double defaultOffsetX = 0;
constexpr double defaultOffsetY = 4;

bool isNoShadowWord(std::string_view text) {
    const std::string word = rootLowerCased(LenientText::trimmed(text));
    return word == "none" || word == "off" || word == "no" || word == "false";
}

} // namespace

bool Shadow::isInvisible() const {
    return color.alpha == 0 || (radius == 0 && offsetX == 0 && offsetY == 0);
}

nlohmann::ordered_json Shadow::toJSON() const {
    return {{"color", jsonFrom(color)},
            {"radius", radius},
            {"offset", nlohmann::ordered_json::array({offsetX, offsetY})}};
}

Shadow Shadow::fromJSON(const JSONReader& in) {
    const auto& value = in.json();
    if (value.is_boolean()) {
        if (!value.get<bool>()) return none;
        in.failHere("true is not a shadow: " + std::string(shadowExplanation));
    }
    if (value.is_string()) {
        const auto text = value.get<std::string>();
        if (isNoShadowWord(text)) return none;
        in.failHere("\"" + text + "\" is not a shadow: " + std::string(shadowExplanation));
    }
    if (!value.is_object()) in.failHere(shadowExplanation);

    static const FieldNames allowed{"color", "radius", "offset"};
    rejectUnknownKeys(in, allowed, "shadow");
    Shadow out{defaultColor, defaultRadius, defaultOffsetX, defaultOffsetY};
    if (const auto offset = in.optionalMember("offset"))
        std::tie(out.offsetX, out.offsetY) = decodePointPair(*offset);
    if (const auto color = in.optional<RGBAColor>("color")) out.color = *color;
    if (const auto radius = in.optional<double>("radius")) out.radius = *radius;
    return out;
}

} // namespace vorn

std::size_t std::hash<vorn::Shadow>::operator()(const vorn::Shadow& shadow) const noexcept {
    return vorn::hashValues(shadow.color, shadow.radius == 0 ? 0.0 : shadow.radius,
                            shadow.offsetX == 0 ? 0.0 : shadow.offsetX,
                            shadow.offsetY == 0 ? 0.0 : shadow.offsetY);
}
