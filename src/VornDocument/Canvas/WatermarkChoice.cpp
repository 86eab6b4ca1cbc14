#include "VornDocument/Canvas/WatermarkChoice.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 4> offWords{"none", "off", "no", "false"};
constexpr std::array<std::string_view, 6> brandWords{"brand", "default", "on",
                                                     "yes",   "true",    "auto"};

} // namespace

nlohmann::ordered_json WatermarkChoice::toJSON() const {
    switch (m_kind) {
    case Kind::off:
        return false;
    case Kind::brand:
        return true;
    case Kind::custom:
        break;
    }
    return m_watermark->toJSON();
}

WatermarkChoice WatermarkChoice::fromJSON(const JSONReader& in) {
    const nlohmann::ordered_json& value = in.json();
    if (value.is_null()) return off();
    if (value.is_boolean()) return value.get<bool>() ? brand() : off();
    if (value.is_string()) {
        const std::string& given = value.get_ref<const std::string&>();
        // Untrimmed on purpose: " off" is a typo worth reporting, not a spelling of off.
        const std::string lowered = rootLowerCased(given);
        if (std::find(offWords.begin(), offWords.end(), lowered) != offWords.end()) return off();
        if (std::find(brandWords.begin(), brandWords.end(), lowered) != brandWords.end())
            return brand();
        in.failHere("watermark is false (leave it out), true (your brand watermark from "
                    "Settings \u203A Branding) or an object such as {\"text\": \"\u00A9 {year} "
                    "Acme\"}; got \"" +
                    given + "\"");
    }
    return custom(CanvasWatermark::fromJSON(in));
}

} // namespace vorn

std::size_t
std::hash<vorn::WatermarkChoice>::operator()(const vorn::WatermarkChoice& choice) const noexcept {
    return vorn::hashValues(static_cast<int>(choice.kind()), choice.customWatermark());
}
