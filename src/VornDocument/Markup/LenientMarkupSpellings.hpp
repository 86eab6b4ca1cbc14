#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorn {

// The free spellings that lenient input (agents, the command line, hand-edited documents) may
// use for the small markup enumerations: "chevron" for an open arrow head, "screen points" for
// the coordinate units, "Semi Bold" for a font weight. Each function takes a spelling already
// normalised by LenientText::normalize and gives the raw JSON value of the case it stands for, or
// nothing. The raw values themselves are not listed: the lenient enumeration reading matches those
// before it asks here. Kept apart from the enumerations so that each owner's traits can answer
// lenientValue with one call:
//
//     static std::optional<ArrowHead> lenientValue(std::string_view normalized) {
//         return LenientMarkupSpellings::caseIn(rawValues,
//                                               LenientMarkupSpellings::arrowHead(normalized));
//     }
//
// Pure functions over constant tables; callable from any thread.
struct LenientMarkupSpellings {
    // Coordinates of annotation input, image "pixels" or "screen" points.
    static std::optional<std::string_view> units(std::string_view normalized);
    // "none", "open", "filled", "dot", "bar".
    static std::optional<std::string_view> arrowHead(std::string_view normalized);
    // "straight", "curved".
    static std::optional<std::string_view> arrowPath(std::string_view normalized);
    // A callout's tail: "auto", "wedge", "line".
    static std::optional<std::string_view> calloutTailShape(std::string_view normalized);
    // "rect", "ellipse".
    static std::optional<std::string_view> spotlightShape(std::string_view normalized);
    // "butt", "round", "square".
    static std::optional<std::string_view> lineCap(std::string_view normalized);
    // "left", "center", "right".
    static std::optional<std::string_view> textAlign(std::string_view normalized);
    // "ultralight" … "black".
    static std::optional<std::string_view> fontWeight(std::string_view normalized);

    // The case of the table whose raw value is given, or nothing when none is given.
    template <class E, std::size_t N>
    static std::optional<E> caseIn(const RawValueTable<E, N>& table,
                                   std::optional<std::string_view> rawValue) {
        if (!rawValue) return std::nullopt;
        return caseFromRawValue(table, *rawValue);
    }
};

} // namespace vorn
