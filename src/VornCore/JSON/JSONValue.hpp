#pragma once

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

template <class T>
concept JSONCharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> ||
    std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// The system's one free-form JSON tree: request parameters, results and error data of the agent
// protocol, documents being migrated, and the source of the canonical text that document files
// and schemas are written in. A plain immutable value: copy it and send it to any thread.
//
// Integers and other numbers are two cases but compare and hash as numbers, so 1 equals 1.0;
// a boolean never equals a number. Object members have no order of their own.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    struct Null {
        bool operator==(const Null&) const = default;
    };

    // The cases, in the order of Storage's alternatives.
    enum class Kind { boolean, integer, floatingPoint, string, array, object, null };
    using Storage = std::variant<bool, std::int64_t, double, std::string, Array, Object, Null>;

    JSONValue() : m_storage(Null{}) {}
    JSONValue(std::nullptr_t) : m_storage(Null{}) {}
    JSONValue(bool value) : m_storage(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !JSONCharacterType<T>) // 'a' is text, not 97
        JSONValue(T value) {
        // An unsigned number past the signed 64-bit range is no integer case; it reads back as
        // a double from JSON text, so it is built as one too.
        if constexpr (std::unsigned_integral<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
                m_storage = static_cast<double>(value);
                return;
            }
        }
        m_storage = static_cast<std::int64_t>(value);
    }
    template <std::floating_point T>
    JSONValue(T value) : m_storage(static_cast<double>(value)) {}
    JSONValue(const char* text) : m_storage(std::string(text)) {}
    JSONValue(std::string text) : m_storage(std::move(text)) {}
    JSONValue(std::string_view text) : m_storage(std::string(text)) {}
    JSONValue(char character) : m_storage(std::string(1, character)) {}
    JSONValue(char32_t scalar); // one Unicode scalar, as UTF-8 text
    JSONValue(Array elements) : m_storage(std::move(elements)) {}
    JSONValue(Object members) : m_storage(std::move(members)) {}

    // JSONValue::array({1, "two", nullptr})
    static JSONValue array(std::initializer_list<JSONValue> elements) { return Array(elements); }
    // JSONValue::object({{"a", 1}, {"b", true}}); a key given twice keeps its later value.
    static JSONValue object(std::initializer_list<std::pair<std::string, JSONValue>> members);

    Kind kind() const { return static_cast<Kind>(m_storage.index()); }
    // For switching over every case: std::visit, std::get_if.
    const Storage& storage() const { return m_storage; }

    // Each gives nullptr or nothing when the value is of another case.
    const Object* objectValue() const { return std::get_if<Object>(&m_storage); }
    const Array* arrayValue() const { return std::get_if<Array>(&m_storage); }
    const std::string* stringValue() const { return std::get_if<std::string>(&m_storage); }
    // Both number cases; an integer converts to the nearest double.
    std::optional<double> numberValue() const;
    // The member under the key; nullptr for a missing key and for anything but an object.
    const JSONValue* operator[](std::string_view key) const;

    bool operator==(const JSONValue& other) const;
    // Consistent with ==: 1 and 1.0 hash alike, so do 0.0 and -0.0.
    std::size_t hash() const;

    // A whole double below 1e15 in magnitude is written as an integer; the encoder writes
    // non-finite doubles as null.
    nlohmann::ordered_json toJSON() const;
    // null, boolean, signed 64-bit integer, double, string, array, object: the first that fits.
    // A value nested deeper than maximumDepth below the reader's root fails there, naming the
    // path, instead of exhausting the stack (reading, writing and destroying all recurse).
    static JSONValue fromJSON(const JSONReader& in);
    static constexpr std::size_t maximumDepth = 512;

    // The fixed text form of documents and schemas: keys in code point order, two-space
    // indentation, scalar-only arrays on one line, shortest round-trip doubles, one final line
    // feed. Equal trees of the same cases always give the same bytes.
    std::string canonicalText() const;

private:
    Storage m_storage;
};

} // namespace vorn

template <>
struct std::hash<vorn::JSONValue> {
    std::size_t operator()(const vorn::JSONValue& value) const noexcept { return value.hash(); }
};
