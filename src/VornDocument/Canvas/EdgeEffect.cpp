#include "VornDocument/Canvas/EdgeEffect.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace vorn {

std::optional<EdgeEffect::Kind>
LenientEnumTraits<EdgeEffect::Kind>::lenientValue(std::string_view normalized) {
    static constexpr std::array<std::pair<std::string_view, EdgeEffect::Kind>, 13> spellings{{
        {"torn-edge", EdgeEffect::Kind::torn},
        {"tear", EdgeEffect::Kind::torn},
        {"torn-paper", EdgeEffect::Kind::torn},
        {"ripped", EdgeEffect::Kind::torn},
        {"rip", EdgeEffect::Kind::torn},
        {"jagged", EdgeEffect::Kind::torn},
        {"paper", EdgeEffect::Kind::torn},
        {"fade-edge", EdgeEffect::Kind::fade},
        {"faded", EdgeEffect::Kind::fade},
        {"feather", EdgeEffect::Kind::fade},
        {"vignette", EdgeEffect::Kind::fade},
        {"fade-out", EdgeEffect::Kind::fade},
        {"soft", EdgeEffect::Kind::fade},
    }};
    for (const auto& [spelling, kind] : spellings)
        if (spelling == normalized) return kind;
    return std::nullopt;
}

EdgeEffect EdgeEffect::torn(EdgeSides sides, double jaggedness) {
    return {Kind::torn, sides, jaggedness};
}

EdgeEffect EdgeEffect::fade(EdgeSides sides, double width) { return {Kind::fade, sides, width}; }

std::optional<double> EdgeEffect::jaggedness() const {
    if (m_kind != Kind::torn) return std::nullopt;
    return m_amount;
}

std::optional<double> EdgeEffect::width() const {
    if (m_kind != Kind::fade) return std::nullopt;
    return m_amount;
}

nlohmann::ordered_json EdgeEffect::toJSON() const {
    const bool isTorn = m_kind == Kind::torn;
    nlohmann::ordered_json out = {{"type", jsonFrom(m_kind)}};
    if (m_sides != (isTorn ? defaultTornSides : defaultFadeSides)) out["sides"] = m_sides.toJSON();
    if (m_amount != (isTorn ? defaultJaggedness : defaultFadeWidth)) {
        const char* key = isTorn ? "jaggedness" : "width";
        out[key] = encodeFiniteNumber(m_amount, isTorn ? "jaggedness" : "fade width");
    }
    return out;
}

EdgeEffect EdgeEffect::fromJSON(const JSONReader& in) {
    // The kind decides which keys belong, so it is read before the unknown-key check.
    const auto kind = in.required<Kind>("type");
    if (kind == Kind::torn) {
        static const FieldNames keys{"type", "sides", "jaggedness"};
        rejectUnknownKeys(in, keys, "torn edge");
        return torn(in.optional<EdgeSides>("sides").value_or(defaultTornSides),
                    in.optional<double>("jaggedness").value_or(defaultJaggedness));
    }
    static const FieldNames keys{"type", "sides", "width"};
    rejectUnknownKeys(in, keys, "fade edge");
    return fade(in.optional<EdgeSides>("sides").value_or(defaultFadeSides),
                in.optional<double>("width").value_or(defaultFadeWidth));
}

} // namespace vorn

std::size_t std::hash<vorn::EdgeEffect>::operator()(const vorn::EdgeEffect& effect) const noexcept {
    const double amount = effect.jaggedness().value_or(effect.width().value_or(0));
    return vorn::hashValues(static_cast<int>(effect.kind()), effect.sides().rawValue(),
                            vorn::hashDouble(amount));
}
