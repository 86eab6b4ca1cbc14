#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornCore/JSON/JSONDecodingError.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorn {

class JSONReader;

template <class T>
concept JSONDecodable = requires(const JSONReader& in) {
    { T::fromJSON(in) } -> std::convertible_to<T>;
};

template <class T>
concept JSONEncodable = requires(const T& value) {
    { value.toJSON() } -> std::convertible_to<nlohmann::ordered_json>;
};

// Strict reading of a JSON tree. Every failure is a JSONDecodingError (a VornError with code
// invalid_argument) whose message starts with the JSON path of the fault
// ("$.target.display must be a whole number"), so a person or an agent can find the bad value;
// the error also carries the path and the kind of fault for formats that word errors their own
// way. Missing optional keys and JSON null read as absent; a present value of the wrong type
// always fails. Unknown keys are ignored.
// A reader refers to the tree it was given: the tree must outlive it.
class JSONReader {
public:
    explicit JSONReader(const nlohmann::ordered_json& value, JSONCodingOptions options = {});

    const nlohmann::ordered_json& json() const { return *m_value; }
    const JSONPath& codingPath() const { return m_path; }
    // The path as text: "$", "$.items[3].style".
    std::string path() const { return describeJSONPath(m_path); }
    const JSONCodingOptions& options() const { return m_options; }
    bool isLenient() const { return m_options.lenient; }

    // True when the key is present with a value other than null.
    bool contains(std::string_view key) const;

    template <class T>
    T required(std::string_view key) const {
        return memberExpecting(key, expectedJSONWord<T>()).template as<T>();
    }

    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const auto present = optionalMember(key);
        if (!present) return std::nullopt;
        return present->as<T>();
    }

    template <class E, std::size_t N>
    E requiredEnum(std::string_view key, const RawValueTable<E, N>& table) const {
        return member(key).asEnum(table);
    }

    template <class E, std::size_t N>
    std::optional<E> optionalEnum(std::string_view key, const RawValueTable<E, N>& table) const {
        const auto present = optionalMember(key);
        if (!present) return std::nullopt;
        return present->asEnum(table);
    }

    // The value under a key, which must be present and not null.
    JSONReader member(std::string_view key) const;
    // The value under a key, or nothing when it is missing or null.
    std::optional<JSONReader> optionalMember(std::string_view key) const;
    // The elements of an array value, each with its own path.
    std::vector<JSONReader> elements() const;
    // The members of an object value in key order, each with its own path.
    std::vector<std::pair<std::string, JSONReader>> members() const;

    // Decodes this value itself.
    template <class T>
    T as() const;

    template <class E, std::size_t N>
    E asEnum(const RawValueTable<E, N>& table) const {
        const auto raw = as<std::string>();
        const auto value = caseFromRawValue(table, raw);
        if (!value) failHere("has an unknown value \"" + raw + "\"");
        return *value;
    }

    // A value that is there and of the right JSON type but not acceptable (out of range, an
    // unknown name, a malformed text): throws a data-corrupted JSONDecodingError whose message
    // reads "<path>.<key> <problem>" or, for failHere, "<path> <problem>".
    [[noreturn]] void fail(std::string_view key, std::string_view problem) const;
    [[noreturn]] void failHere(std::string_view problem) const;
    // A value of the wrong JSON type: "<path> must be <expected>", where expected reads like
    // "a number" or "an object".
    [[noreturn]] void failType(std::string_view expected) const;

    std::string pathOf(std::string_view key) const;

private:
    JSONReader(const nlohmann::ordered_json& value, JSONPath path, JSONCodingOptions options);
    JSONReader child(const nlohmann::ordered_json& value, JSONPathElement step) const;
    // member(), naming the wanted JSON type in the failure for a null value.
    JSONReader memberExpecting(std::string_view key, std::string_view expected) const;
    template <class T>
    static constexpr std::string_view expectedJSONWord();
    void requireObject() const;
    Date asDate() const;
    std::int64_t asInteger(std::int64_t minimum, std::uint64_t maximum) const;

    const nlohmann::ordered_json* m_value;
    JSONPath m_path;
    JSONCodingOptions m_options;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
} // namespace detail

// How a null required value names what was wanted; empty for types that are not one JSON type.
template <class T>
constexpr std::string_view JSONReader::expectedJSONWord() {
    if constexpr (std::is_same_v<T, bool>) {
        return "a boolean";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return "a number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "a string";
    } else if constexpr (detail::IsVector<T>::value) {
        return "an array";
    } else if constexpr (detail::IsStringMap<T>::value) {
        return "an object";
    } else {
        return {};
    }
}

template <class T>
T JSONReader::as() const {
    if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
        return *m_value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!m_value->is_boolean()) failType("a boolean");
        return m_value->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(asInteger(static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                        static_cast<std::uint64_t>(std::numeric_limits<T>::max())));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!m_value->is_number()) failType("a number");
        return m_value->get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!m_value->is_string()) failType("a string");
        return m_value->get<std::string>();
    } else if constexpr (std::is_same_v<T, Date>) {
        return asDate();
    } else if constexpr (detail::IsVector<T>::value) {
        T out;
        for (const auto& element : elements()) out.push_back(element.as<typename T::value_type>());
        return out;
    } else if constexpr (detail::IsStringMap<T>::value) {
        requireObject();
        T out;
        for (const auto& [key, value] : m_value->items())
            out.emplace(key, child(value, key).template as<typename T::mapped_type>());
        return out;
    } else if constexpr (JSONDecodableByTraits<T>) {
        return JSONDecoding<T>::fromJSON(*this);
    } else {
        static_assert(JSONDecodable<T>, "T needs a static fromJSON(const JSONReader&)");
        return T::fromJSON(*this);
    }
}

// The JSON form of a value: its toJSON() where it has one, else the plain JSON conversion.
template <class T>
nlohmann::ordered_json jsonFrom(const T& value) {
    if constexpr (JSONEncodable<T>) {
        return value.toJSON();
    } else if constexpr (JSONEncodableByTraits<T>) {
        return JSONEncoding<T>::toJSON(value);
    } else if constexpr (detail::IsVector<T>::value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& element : value) out.push_back(jsonFrom(element));
        return out;
    } else {
        return nlohmann::ordered_json(value);
    }
}

// Writes the key only when the value is present: absent stays absent, never null.
template <class T>
void putIfPresent(nlohmann::ordered_json& object, const std::string& key,
                  const std::optional<T>& value) {
    if (value) object[key] = jsonFrom(*value);
}

nlohmann::ordered_json encodeDate(Date date, const JSONCodingOptions& options = {});

// A Date counts nanoseconds in 64 bits, which covers 1677-09-21 to 2262-04-11. Dates from
// outside that range are refused with this problem (after the JSON path), never wrapped.
inline constexpr std::string_view dateRangeProblem =
    "must be a date between 1677-09-22 and 2262-04-11";

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)"; nothing for any other text and for a date
// outside the range a Date holds.
std::optional<Date> parseISO8601Date(std::string_view text);
// True for text of that form naming a date outside the range, to tell the two failures apart.
bool isISO8601DateOutOfRange(std::string_view text);

// A floating-point number for writing. JSON has no form for infinities or not-a-number, and
// writing them as null would lose the value silently, so they are refused: invalid_argument
// "<name> must be a finite number to be written as JSON".
nlohmann::ordered_json encodeFiniteNumber(double value, std::string_view name);

// The tree nlohmann's default parser builds, in the member-ordered form the system uses.
// ordered_json looks keys up linearly, so parsing straight into it would take time quadratic in
// an object's member count; we parse into the sorted form and move the members over instead.
// Members come out sorted by key. Never recurses, however deep the tree.
nlohmann::ordered_json orderedJSON(nlohmann::json&& tree);

// The same tree with the members of every object sorted by key (byte order), for the files and
// texts whose form fixes sorted keys; nlohmann::json keeps its objects in a std::map. Never
// recurses, however deep the tree.
nlohmann::json sortedJSON(const nlohmann::ordered_json& tree);

// Parses JSON text; text that is not JSON (a syntax error, a number too large for a double) is
// invalid_argument naming where the text went wrong.
nlohmann::ordered_json parseJSONText(std::string_view text);

// Parses JSON text; none for text that is not JSON.
std::optional<nlohmann::ordered_json> parseJSONTextIfValid(std::string_view text);

template <class T>
T decodeJSON(const nlohmann::ordered_json& value, JSONCodingOptions options = {}) {
    return JSONReader(value, options).as<T>();
}

template <class T>
T decodeJSONText(std::string_view text, JSONCodingOptions options = {}) {
    const auto value = parseJSONText(text);
    return decodeJSON<T>(value, options);
}

} // namespace vorn
