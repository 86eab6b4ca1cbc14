#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

#include <array>
#include <utility>

namespace vorn {

namespace {

// One row per spelling: the normalised spelling and the raw value it stands for.
using Spelling = std::pair<std::string_view, std::string_view>;

template <std::size_t N>
std::optional<std::string_view> lookUp(const std::array<Spelling, N>& table,
                                       std::string_view normalized) {
    for (const auto& [spelling, rawValue] : table)
        if (spelling == normalized) return rawValue;
    return std::nullopt;
}

constexpr std::array<Spelling, 13> unitsSpellings{{
    {"px", "pixels"},
    {"pixel", "pixels"},
    {"image", "pixels"},
    {"image-pixels", "pixels"},
    {"image-px", "pixels"},
    {"points", "screen"},
    {"point", "screen"},
    {"pt", "screen"},
    {"pts", "screen"},
    {"screen-points", "screen"},
    {"screen-point", "screen"},
    {"global", "screen"},
    {"global-points", "screen"},
}};

constexpr std::array<Spelling, 18> arrowHeadSpellings{{
    {"arrow", "filled"},
    {"triangle", "filled"},
    {"solid", "filled"},
    {"default", "filled"},
    {"line", "open"},
    {"lines", "open"},
    {"chevron", "open"},
    {"outline", "open"},
    {"circle", "dot"},
    {"round", "dot"},
    {"ball", "dot"},
    {"flat", "bar"},
    {"tee", "bar"},
    {"t", "bar"},
    {"stop", "bar"},
    {"no", "none"},
    {"off", "none"},
    {"false", "none"},
}};

constexpr std::array<Spelling, 9> arrowPathSpellings{{
    {"curve", "curved"},
    {"curvy", "curved"},
    {"arc", "curved"},
    {"bezier", "curved"},
    {"bent", "curved"},
    {"line", "straight"},
    {"direct", "straight"},
    {"linear", "straight"},
    {"straight-line", "straight"},
}};

constexpr std::array<Spelling, 15> tailShapeSpellings{{
    {"triangle", "wedge"},
    {"speech", "wedge"},
    {"bubble", "wedge"},
    {"pointer", "wedge"},
    {"classic", "wedge"},
    {"default-wedge", "wedge"},
    {"leader", "line"},
    {"leader-line", "line"},
    {"thin", "line"},
    {"arrow", "line"},
    {"stroke", "line"},
    {"straight", "line"},
    {"lines", "line"},
    {"automatic", "auto"},
    {"default", "auto"},
}};

constexpr std::array<Spelling, 7> spotlightShapeSpellings{{
    {"rectangle", "rect"},
    {"box", "rect"},
    {"square", "rect"},
    {"rounded-rect", "rect"},
    {"circle", "ellipse"},
    {"oval", "ellipse"},
    {"round", "ellipse"},
}};

constexpr std::array<Spelling, 4> lineCapSpellings{{
    {"flat", "butt"},
    {"none", "butt"},
    {"rounded", "round"},
    {"projecting", "square"},
}};

constexpr std::array<Spelling, 8> textAlignSpellings{{
    {"centre", "center"},
    {"middle", "center"},
    {"centered", "center"},
    {"centred", "center"},
    {"leading", "left"},
    {"start", "left"},
    {"trailing", "right"},
    {"end", "right"},
}};

constexpr std::array<Spelling, 16> fontWeightSpellings{{
    {"ultra-light", "ultralight"},
    {"extra-light", "ultralight"},
    {"extralight", "ultralight"},
    {"hairline", "ultralight"},
    {"normal", "regular"},
    {"plain", "regular"},
    {"book", "regular"},
    {"regular-weight", "regular"},
    {"semi-bold", "semibold"},
    {"demi-bold", "semibold"},
    {"demibold", "semibold"},
    {"strong", "heavy"},
    {"extra-bold", "heavy"},
    {"extrabold", "heavy"},
    {"ultra-bold", "black"},
    {"ultrabold", "black"},
}};

} // namespace

std::optional<std::string_view> LenientMarkupSpellings::units(std::string_view normalized) {
    return lookUp(unitsSpellings, normalized);
}

std::optional<std::string_view> LenientMarkupSpellings::arrowHead(std::string_view normalized) {
    return lookUp(arrowHeadSpellings, normalized);
}

std::optional<std::string_view> LenientMarkupSpellings::arrowPath(std::string_view normalized) {
    return lookUp(arrowPathSpellings, normalized);
}

std::optional<std::string_view>
LenientMarkupSpellings::calloutTailShape(std::string_view normalized) {
    return lookUp(tailShapeSpellings, normalized);
}

std::optional<std::string_view>
LenientMarkupSpellings::spotlightShape(std::string_view normalized) {
    return lookUp(spotlightShapeSpellings, normalized);
}

std::optional<std::string_view> LenientMarkupSpellings::lineCap(std::string_view normalized) {
    return lookUp(lineCapSpellings, normalized);
}

std::optional<std::string_view> LenientMarkupSpellings::textAlign(std::string_view normalized) {
    return lookUp(textAlignSpellings, normalized);
}

std::optional<std::string_view> LenientMarkupSpellings::fontWeight(std::string_view normalized) {
    return lookUp(fontWeightSpellings, normalized);
}

} // namespace vorn
