#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace vorn {

// How a subject is lifted off its background: `automatic` keeps an image that already has
// transparent edges, else removes a flat background colour, else takes the foreground objects
// that detection finds; `subject` uses detection only, `color` the flat colour only.
enum class SubjectChoice { automatic, subject, color };

// Declaration order. A saved look stores the choice as its raw value.
inline constexpr RawValueTable<SubjectChoice, 3> subjectChoiceRawValues{{
    {SubjectChoice::automatic, "auto"},
    {SubjectChoice::subject, "subject"},
    {SubjectChoice::color, "color"},
}};

constexpr std::string_view rawValue(SubjectChoice choice) {
    return rawValueIn(subjectChoiceRawValues, choice);
}

// Exact, case-sensitive raw values only.
constexpr std::optional<SubjectChoice> subjectChoiceFromRawValue(std::string_view raw) {
    return caseFromRawValue(subjectChoiceRawValues, raw);
}

// The many ways people name a method ("Flat color", "Instant Alpha", "vision", "yes"); the
// case is ignored and only letters count. Nothing for an unknown word.
std::optional<SubjectChoice> subjectChoiceNamed(std::string_view name);

// In JSON a choice standing alone is its raw value; any other string is refused.
template <>
struct JSONDecoding<SubjectChoice> {
    static SubjectChoice fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<SubjectChoice> {
    static nlohmann::ordered_json toJSON(SubjectChoice choice);
};

} // namespace vorn
