#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Coding/LenientText.hpp"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Describes a small string enumeration of the document format. Specialise it beside the
// enumeration:
//
//     template <>
//     struct LenientEnumTraits<ArrowHead> {
//         static constexpr std::string_view typeName = "arrow head"; // the noun in messages
//         static constexpr RawValueTable<ArrowHead, 5> rawValues{{...}}; // declaration order
//         // The case an already normalised spelling stands for ("chevron" -> open), or none.
//         static std::optional<ArrowHead> lenientValue(std::string_view normalized);
//     };
//
// A traits class may also offer `lenientValueAsWritten(std::string_view trimmed)`, asked with
// the trimmed text when neither the raw values nor lenientValue know the normalised one, for an
// alias that normalising would change. With the traits in place, the enumeration reads and
// writes itself through JSONReader (in.required<ArrowHead>("head")) and jsonFrom().
template <class E>
struct LenientEnumTraits;

template <class E>
concept LenientStringEnumType = requires(std::string_view text) {
    { LenientEnumTraits<E>::typeName } -> std::convertible_to<std::string_view>;
    { rawValueIn(LenientEnumTraits<E>::rawValues, E{}) } -> std::same_as<std::string_view>;
    { LenientEnumTraits<E>::lenientValue(text) } -> std::same_as<std::optional<E>>;
};

namespace detail {
std::string readEnumText(const JSONReader& in);
bool isLenientReader(const JSONReader& in);
[[noreturn]] void failEnumText(const JSONReader& in, std::string_view text,
                               std::string_view typeName, const std::string& validList);
nlohmann::ordered_json jsonString(std::string_view text);
} // namespace detail

// The one decoding rule of the small string enumerations: the exact raw value is accepted by
// every reader; a lenient reader also takes any spelling that normalises to a raw value or to
// one of the type's aliases. Anything else fails as data corrupted with
// "\"<text>\" is not a valid <typeName>; use one of <validList>", the same for both readers.
template <LenientStringEnumType E>
struct LenientStringEnum {
    using Traits = LenientEnumTraits<E>;

    static std::string_view rawValue(E value) { return rawValueIn(Traits::rawValues, value); }

    // Every raw value in declaration order, double-quoted, joined by ", ".
    static std::string validList() {
        std::string out;
        for (const auto& [value, raw] : Traits::rawValues) {
            if (!out.empty()) out += ", ";
            out += '"';
            out += raw;
            out += '"';
        }
        return out;
    }

    // The case a free spelling stands for, or none.
    static std::optional<E> match(std::string_view text) {
        static const std::vector<std::string> normalizedRawValues = [] {
            std::vector<std::string> out;
            for (const auto& [value, raw] : Traits::rawValues)
                out.push_back(LenientText::normalize(raw));
            return out;
        }();
        const auto normalized = LenientText::normalize(text);
        for (std::size_t i = 0; i < normalizedRawValues.size(); ++i)
            if (normalizedRawValues[i] == normalized) return Traits::rawValues[i].first;
        if (auto value = Traits::lenientValue(normalized)) return value;
        if constexpr (requires { Traits::lenientValueAsWritten(text); })
            return Traits::lenientValueAsWritten(LenientText::trimmed(text));
        return std::nullopt;
    }

    static E decodeLeniently(const JSONReader& in) {
        const auto text = detail::readEnumText(in);
        if (const auto exact = caseFromRawValue(Traits::rawValues, text)) return *exact;
        if (detail::isLenientReader(in))
            if (const auto matched = match(text)) return *matched;
        detail::failEnumText(in, text, Traits::typeName, validList());
    }
};

template <LenientStringEnumType E>
struct JSONDecoding<E> {
    static E fromJSON(const JSONReader& in) { return LenientStringEnum<E>::decodeLeniently(in); }
};

template <LenientStringEnumType E>
struct JSONEncoding<E> {
    // Deduced, so the JSON type need be complete only where a value is written.
    static auto toJSON(E value) {
        return detail::jsonString(LenientStringEnum<E>::rawValue(value));
    }
};

} // namespace vorn
