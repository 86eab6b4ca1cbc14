#pragma once

#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Canvas/EdgeSides.hpp"
#include "VornDocument/Coding/LenientStringEnum.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace vorn {

class JSONReader;

// The image's edges torn like paper or faded out to transparent, on the chosen sides. Reading
// checks no ranges; document validation reports empty sides and non-positive sizes. A plain
// value.
class EdgeEffect {
public:
    enum class Kind { torn, fade };

    static constexpr double defaultJaggedness = 12;
    static constexpr double defaultFadeWidth = 48;
    static constexpr EdgeSides defaultTornSides = EdgeSides::bottom;
    static constexpr EdgeSides defaultFadeSides = EdgeSides::all;

    // Teeth `jaggedness` pixels deep along the given sides.
    static EdgeEffect torn(EdgeSides sides = defaultTornSides,
                           double jaggedness = defaultJaggedness);
    // A fade reaching `width` pixels into the image from the given sides.
    static EdgeEffect fade(EdgeSides sides = defaultFadeSides, double width = defaultFadeWidth);

    Kind kind() const { return m_kind; }
    EdgeSides sides() const { return m_sides; }
    // The torn effect's depth of teeth; none for a fade.
    std::optional<double> jaggedness() const;
    // The fade's reach; none for a torn effect.
    std::optional<double> width() const;

    bool operator==(const EdgeEffect&) const = default;

    // {"type"} plus "sides" and the size only where they differ from the kind's defaults.
    // Throws invalid_argument for a size that is not finite: JSON cannot hold it.
    nlohmann::ordered_json toJSON() const;
    // "type" first, then the keys of that kind; lenient reading takes the kind's spellings and
    // refuses keys of the other kind ("width" on a torn edge) as unknown.
    static EdgeEffect fromJSON(const JSONReader& in);

private:
    EdgeEffect(Kind kind, EdgeSides sides, double amount)
        : m_kind(kind), m_sides(sides), m_amount(amount) {}

    Kind m_kind;
    EdgeSides m_sides;
    double m_amount; // jaggedness or fade width
};

template <>
struct LenientEnumTraits<EdgeEffect::Kind> {
    static constexpr std::string_view typeName = "edge effect";
    static constexpr RawValueTable<EdgeEffect::Kind, 2> rawValues{{
        {EdgeEffect::Kind::torn, "torn"},
        {EdgeEffect::Kind::fade, "fade"},
    }};
    static std::optional<EdgeEffect::Kind> lenientValue(std::string_view normalized);
};

} // namespace vorn

template <>
struct std::hash<vorn::EdgeEffect> {
    std::size_t operator()(const vorn::EdgeEffect& effect) const noexcept;
};
