#include "VornDocument/Canvas/Cutout.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorn {

namespace {

template <class E, std::size_t N>
std::optional<E> lookUp(const std::array<std::pair<std::string_view, E>, N>& table,
                        std::string_view normalized) {
    for (const auto& [spelling, value] : table)
        if (spelling == normalized) return value;
    return std::nullopt;
}

struct IndexedBand {
    std::size_t index;
    Cutout::Range range;
    const Cutout* cutout;
};

// The finite cut-outs of one axis with their input index, sorted by lower end; equal lower ends
// keep input order.
std::vector<IndexedBand> sortedBands(const std::vector<Cutout>& cutouts, Cutout::Axis axis) {
    std::vector<IndexedBand> bands;
    for (std::size_t i = 0; i < cutouts.size(); ++i) {
        if (cutouts[i].axis != axis) continue;
        if (const auto range = cutouts[i].span()) bands.push_back({i, *range, &cutouts[i]});
    }
    std::stable_sort(bands.begin(), bands.end(), [](const IndexedBand& a, const IndexedBand& b) {
        return a.range.lower < b.range.lower;
    });
    return bands;
}

} // namespace

std::optional<Cutout::Axis>
LenientEnumTraits<Cutout::Axis>::lenientValue(std::string_view normalized) {
    static constexpr std::array<std::pair<std::string_view, Cutout::Axis>, 16> spellings{{
        {"rows", Cutout::Axis::horizontal},
        {"row", Cutout::Axis::horizontal},
        {"y", Cutout::Axis::horizontal},
        {"h", Cutout::Axis::horizontal},
        {"horizontally", Cutout::Axis::horizontal},
        {"horizontal-strip", Cutout::Axis::horizontal},
        {"height", Cutout::Axis::horizontal},
        {"columns", Cutout::Axis::vertical},
        {"column", Cutout::Axis::vertical},
        {"cols", Cutout::Axis::vertical},
        {"col", Cutout::Axis::vertical},
        {"x", Cutout::Axis::vertical},
        {"v", Cutout::Axis::vertical},
        {"vertically", Cutout::Axis::vertical},
        {"vertical-strip", Cutout::Axis::vertical},
        {"width", Cutout::Axis::vertical},
    }};
    return lookUp(spellings, normalized);
}

std::optional<Cutout::Edge>
LenientEnumTraits<Cutout::Edge>::lenientValue(std::string_view normalized) {
    static constexpr std::array<std::pair<std::string_view, Cutout::Edge>, 16> spellings{{
        {"none", Cutout::Edge::straight},
        {"plain", Cutout::Edge::straight},
        {"flat", Cutout::Edge::straight},
        {"line", Cutout::Edge::straight},
        {"clean", Cutout::Edge::straight},
        {"zigzag", Cutout::Edge::sawtooth},
        {"zig-zag", Cutout::Edge::sawtooth},
        {"saw", Cutout::Edge::sawtooth},
        {"jagged", Cutout::Edge::sawtooth},
        {"teeth", Cutout::Edge::sawtooth},
        {"torn", Cutout::Edge::sawtooth},
        {"wavy", Cutout::Edge::wave},
        {"waves", Cutout::Edge::wave},
        {"curve", Cutout::Edge::wave},
        {"curvy", Cutout::Edge::wave},
        {"sine", Cutout::Edge::wave},
    }};
    return lookUp(spellings, normalized);
}

const FieldNames& Cutout::fieldNames() {
    static const FieldNames names{"axis", "from", "to", "edge"};
    return names;
}

std::optional<Cutout::Range> Cutout::span() const {
    if (!std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
    return Range{std::min(from, to), std::max(from, to)};
}

std::vector<Cutout> Cutout::merged(const std::vector<Cutout>& cutouts,
                                   const std::optional<Cutout>& preferring) {
    std::vector<Cutout> out;
    for (const auto axis : {Axis::horizontal, Axis::vertical}) {
        const std::size_t first = out.size();
        for (const auto& band : sortedBands(cutouts, axis)) {
            // Compared in whole pixels, as the map will cut them, so bands that would touch
            // there join here too.
            if (out.size() > first && std::round(band.range.lower) <= std::round(out.back().to))
                out.back().to = std::max(out.back().to, band.range.upper);
            else
                out.push_back({axis, band.range.lower, band.range.upper, band.cutout->edge});
            if (preferring && *band.cutout == *preferring) out.back().edge = preferring->edge;
        }
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>>
Cutout::overlappingPairs(const std::vector<Cutout>& cutouts) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < cutouts.size(); ++i) {
        const auto first = cutouts[i].span();
        if (!first) continue;
        for (std::size_t j = i + 1; j < cutouts.size(); ++j) {
            if (cutouts[j].axis != cutouts[i].axis) continue;
            const auto second = cutouts[j].span();
            if (second && second->lower < first->upper && first->lower < second->upper)
                pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

nlohmann::ordered_json Cutout::toJSON() const {
    nlohmann::ordered_json out = {{"axis", jsonFrom(axis)},
                                  {"from", encodeFiniteNumber(from, "cutout from")},
                                  {"to", encodeFiniteNumber(to, "cutout to")}};
    if (edge != Edge::straight) out["edge"] = jsonFrom(edge);
    return out;
}

Cutout Cutout::fromJSON(const JSONReader& in) {
    rejectUnknownKeys(in, fieldNames(), "cutout");
    return {.axis = in.required<Axis>("axis"),
            .from = in.required<double>("from"),
            .to = in.required<double>("to"),
            .edge = in.optional<Edge>("edge").value_or(Edge::straight)};
}

} // namespace vorn

std::size_t std::hash<vorn::Cutout>::operator()(const vorn::Cutout& cutout) const noexcept {
    return vorn::hashValues(static_cast<int>(cutout.axis), vorn::hashDouble(cutout.from),
                            vorn::hashDouble(cutout.to), static_cast<int>(cutout.edge));
}
