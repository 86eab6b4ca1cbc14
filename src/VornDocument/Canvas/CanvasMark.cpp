#include "VornDocument/Canvas/CanvasMark.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 4> cornerRawValues{"topLeft", "topRight", "bottomLeft",
                                                          "bottomRight"};

std::string cornerProblem(std::string_view text) {
    return "mark corner is one of topLeft, topRight, bottomLeft, bottomRight; got \"" +
           std::string(text) + "\"";
}

} // namespace

std::optional<CanvasMark::Corner> CanvasMark::Corner::fromRawValue(std::string_view rawValue) {
    for (const auto corner : allCases)
        if (corner.rawValue() == rawValue) return corner;
    return std::nullopt;
}

std::string_view CanvasMark::Corner::rawValue() const { return cornerRawValues[m_case]; }

nlohmann::ordered_json CanvasMark::Corner::toJSON() const { return std::string(rawValue()); }

CanvasMark::Corner CanvasMark::Corner::fromJSON(const JSONReader& in) {
    const auto raw = in.as<std::string>();
    const auto corner = fromRawValue(raw);
    if (!corner) in.failHere(cornerProblem(raw));
    return *corner;
}

std::optional<CanvasMark::Corner> CanvasMark::cornerNamed(std::string_view name) {
    const auto letters = lettersOnly(rootLowerCased(name));
    for (const auto corner : Corner::allCases)
        if (lettersOnly(rootLowerCased(corner.rawValue())) == letters) return corner;
    return std::nullopt;
}

nlohmann::ordered_json CanvasMark::toJSON() const {
    return {{"corner", std::string(corner.rawValue())}};
}

CanvasMark CanvasMark::fromJSON(const JSONReader& in) {
    const auto& json = in.json();
    if (in.isLenient()) {
        if (json.is_boolean() && json.get<bool>()) return {};
        if (json.is_string()) {
            const auto text = json.get<std::string>();
            const auto found = cornerNamed(text);
            if (!found) in.failHere(cornerProblem(text));
            return {*found};
        }
    }
    static const FieldNames keys{"corner"};
    rejectUnknownKeys(in, keys, "mark");
    const auto text = in.optional<std::string>("corner");
    if (!text) return {};
    const auto found = in.isLenient() ? cornerNamed(*text) : Corner::fromRawValue(*text);
    if (!found) in.fail("corner", cornerProblem(*text));
    return {*found};
}

} // namespace vorn
