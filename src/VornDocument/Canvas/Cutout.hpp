#pragma once

#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class JSONReader;

// A band of whole rows or whole columns removed from a capture, in pixels of the uncut image,
// so that a tall capture can skip an uninteresting middle. The ends may come in either order
// and need not be whole numbers; the cut-out map rounds them. A plain value.
struct Cutout {
    // horizontal removes rows (from and to are y), vertical removes columns (x).
    enum class Axis { horizontal, vertical };
    // How the seam left by the band is drawn.
    enum class Edge { straight, sawtooth, wave };

    // The closed band from the smaller to the larger end.
    struct Range {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };

    Axis axis = Axis::horizontal;
    double from = 0;
    double to = 0;
    Edge edge = Edge::straight;

    bool operator==(const Cutout&) const = default;

    // The JSON keys, for the refusal of unknown ones.
    static const FieldNames& fieldNames();

    // The band, only when both ends are finite.
    std::optional<Range> span() const;

    // The list with the bands of each axis joined where they overlap or touch after rounding to
    // whole pixels: horizontal bands first, then vertical ones, each with from <= to, values
    // unrounded, cut-outs with an end that is not finite dropped. A joined band keeps the edge
    // of the band that started it, unless it took in a cut-out equal to `preferring`, whose
    // edge it then takes (the band the editor just changed).
    static std::vector<Cutout> merged(const std::vector<Cutout>& cutouts,
                                      const std::optional<Cutout>& preferring = std::nullopt);
    // The index pairs (i < j, ordered by i then j) of finite cut-outs of the same axis whose
    // open intervals overlap; bands that only touch do not.
    static std::vector<std::pair<std::size_t, std::size_t>>
    overlappingPairs(const std::vector<Cutout>& cutouts);

    // {"axis", "from", "to"} and "edge" unless straight. Throws invalid_argument for an end that
    // is not finite: JSON cannot hold it.
    nlohmann::ordered_json toJSON() const;
    // Checks no ranges; lenient reading takes the axis and edge spellings and refuses unknown
    // keys.
    static Cutout fromJSON(const JSONReader& in);
};

template <>
struct LenientEnumTraits<Cutout::Axis> {
    static constexpr std::string_view typeName = "cutout axis";
    static constexpr RawValueTable<Cutout::Axis, 2> rawValues{{
        {Cutout::Axis::horizontal, "horizontal"},
        {Cutout::Axis::vertical, "vertical"},
    }};
    static std::optional<Cutout::Axis> lenientValue(std::string_view normalized);
};

template <>
struct LenientEnumTraits<Cutout::Edge> {
    static constexpr std::string_view typeName = "cutout edge";
    static constexpr RawValueTable<Cutout::Edge, 3> rawValues{{
        {Cutout::Edge::straight, "straight"},
        {Cutout::Edge::sawtooth, "sawtooth"},
        {Cutout::Edge::wave, "wave"},
    }};
    static std::optional<Cutout::Edge> lenientValue(std::string_view normalized);
};

} // namespace vorn

template <>
struct std::hash<vorn::Cutout> {
    std::size_t operator()(const vorn::Cutout& cutout) const noexcept;
};
