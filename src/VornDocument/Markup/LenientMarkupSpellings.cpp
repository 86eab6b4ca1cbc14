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

constexpr std::array<Spelling, 24> textMatchSpellings{{
    {"substring", "contains"}, {"partial", "contains"},  {"includes", "contains"},
    {"include", "contains"},   {"contain", "contains"},  {"fuzzy", "contains"},
    {"loose", "contains"},     {"anywhere", "contains"}, {"regexp", "regex"},
    {"re", "regex"},           {"pattern", "regex"},     {"regular-expression", "regex"},
    {"full", "line"},          {"full-line", "line"},    {"whole", "line"},
    {"whole-line", "line"},    {"exact-line", "line"},   {"entire-line", "line"},
    {"word", "exact"},         {"words", "exact"},       {"whole-word", "exact"},
    {"whole-words", "exact"},  {"equals", "exact"},      {"default", "exact"},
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

constexpr std::array<std::string_view, 6> automaticEdgeSpellings{
    "automatic", "nearest", "closest", "nearest-edge", "closest-edge", "facing"};

enum class Vertical { none, top, bottom };
enum class Horizontal { none, left, right };

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    for (const auto candidate : words)
        if (candidate == word) return true;
    return false;
}

constexpr std::array<std::string_view, 4> topWords{"top", "upper", "above", "north"};
constexpr std::array<std::string_view, 4> bottomWords{"bottom", "lower", "below", "south"};
constexpr std::array<std::string_view, 4> leftWords{"left", "leading", "west", "start"};
constexpr std::array<std::string_view, 4> rightWords{"right", "trailing", "east", "end"};
constexpr std::array<std::string_view, 6> centreWords{"center", "centre",   "middle",
                                                      "mid",    "centered", "centred"};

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

std::optional<std::string_view> LenientMarkupSpellings::anchorEdge(std::string_view normalized) {
    if (isOneOf(normalized, automaticEdgeSpellings)) return "auto";

    auto vertical = Vertical::none;
    auto horizontal = Horizontal::none;
    std::string_view rest = normalized;
    while (!rest.empty()) {
        const auto hyphen = rest.find('-');
        const auto word = rest.substr(0, hyphen);
        rest = hyphen == std::string_view::npos ? std::string_view() : rest.substr(hyphen + 1);
        if (word.empty()) continue;
        if (isOneOf(word, topWords))
            vertical = Vertical::top;
        else if (isOneOf(word, bottomWords))
            vertical = Vertical::bottom;
        else if (isOneOf(word, leftWords))
            horizontal = Horizontal::left;
        else if (isOneOf(word, rightWords))
            horizontal = Horizontal::right;
        else if (!isOneOf(word, centreWords))
            return std::nullopt;
    }

    switch (vertical) {
    case Vertical::top:
        if (horizontal == Horizontal::left) return "top-left";
        if (horizontal == Horizontal::right) return "top-right";
        return "top";
    case Vertical::bottom:
        if (horizontal == Horizontal::left) return "bottom-left";
        if (horizontal == Horizontal::right) return "bottom-right";
        return "bottom";
    case Vertical::none:
        break;
    }
    if (horizontal == Horizontal::left) return "left";
    if (horizontal == Horizontal::right) return "right";
    return "center";
}

std::optional<std::string_view> LenientMarkupSpellings::textMatch(std::string_view normalized) {
    return lookUp(textMatchSpellings, normalized);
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
