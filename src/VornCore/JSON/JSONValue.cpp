#include "VornCore/JSON/JSONValue.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {
namespace {

// Past this magnitude a whole double is kept a double, in JSON and in canonical text alike.
constexpr double largestWrittenAsInteger = 1e15;
// Plain notation up to 2^53, where every double is still a whole number that reads back
// unambiguously; exponent notation above, and below 0.0001.
constexpr double plainNotationMaximum = 9007199254740992.0;
constexpr double plainNotationMinimum = 0.0001;

std::optional<std::int64_t> asWrittenInteger(double value) {
    if (std::isfinite(value) && std::round(value) == value &&
        std::fabs(value) < largestWrittenAsInteger)
        return static_cast<std::int64_t>(value); // -0.0 becomes 0
    return std::nullopt;
}

// The shortest digits that read back as `value` (finite, non-zero), without leading or
// trailing zeros, and the power of ten of the first digit: value = d.ddd × 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits shortestDigits(double magnitude) {
    // fmt's "{}" gives the shortest round-trip digits, laid out its own way ("1e+15",
    // "0.0001", "123.25"); only the digits and the exponent are taken from it.
    const std::string text = fmt::format("{}", magnitude);
    const auto e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const int writtenExponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const auto point = mantissa.find('.');
    DecimalDigits out;
    int integerDigits = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    for (const char c : mantissa)
        if (c != '.') out.digits += c;
    while (out.digits.size() > 1 && out.digits.front() == '0') {
        out.digits.erase(0, 1);
        --integerDigits;
    }
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    out.exponent = integerDigits - 1 + writtenExponent;
    return out;
}

void writeDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (const auto integer = asWrittenInteger(value)) {
        out += fmt::format("{}", *integer);
        return;
    }
    const double magnitude = std::fabs(value);
    const auto [digits, exponent] = shortestDigits(magnitude);
    if (value < 0) out += '-';
    if (magnitude >= plainNotationMinimum && magnitude <= plainNotationMaximum) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
            return;
        }
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
            out += ".0";
        } else {
            out += digits.substr(0, integerDigits);
            out += '.';
            out += digits.substr(integerDigits);
        }
        return;
    }
    out += digits.front();
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
}

void writeString(std::string& out, const std::string& text) {
    // Bytes that are not UTF-8 would make text that no JSON reader accepts.
    if (!isValidUTF8(text))
        throw VornError::invalidArgument("cannot write JSON text: a text is not valid UTF-8");
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Bytes of multi-byte UTF-8 sequences are all 0x80 or above and pass unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
                out += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
            else
                out += c;
        }
    }
    out += '"';
}

bool isContainer(const JSONValue& value) {
    return value.kind() == JSONValue::Kind::array || value.kind() == JSONValue::Kind::object;
}

void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(2 * depth), ' '); }

void writeValue(std::string& out, const JSONValue& value, int depth);

void writeArray(std::string& out, const JSONValue::Array& elements, int depth) {
    if (elements.empty()) {
        out += "[]";
        return;
    }
    if (std::none_of(elements.begin(), elements.end(), isContainer)) {
        out += '[';
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i > 0) out += ", ";
            writeValue(out, elements[i], depth + 1);
        }
        out += ']';
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        indent(out, depth + 1);
        writeValue(out, elements[i], depth + 1);
        out += i + 1 < elements.size() ? ",\n" : "\n";
    }
    indent(out, depth);
    out += ']';
}

void writeObject(std::string& out, const JSONValue::Object& members, int depth) {
    if (members.empty()) {
        out += "{}";
        return;
    }
    // The map is ordered by bytes, which for UTF-8 is code point order.
    out += "{\n";
    std::size_t written = 0;
    for (const auto& [key, member] : members) {
        indent(out, depth + 1);
        writeString(out, key);
        out += ": ";
        writeValue(out, member, depth + 1);
        out += ++written < members.size() ? ",\n" : "\n";
    }
    indent(out, depth);
    out += '}';
}

void writeValue(std::string& out, const JSONValue& value, int depth) {
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, JSONValue::Null>)
                out += "null";
            else if constexpr (std::is_same_v<T, bool>)
                out += payload ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                out += fmt::format("{}", payload);
            else if constexpr (std::is_same_v<T, double>)
                writeDouble(out, payload);
            else if constexpr (std::is_same_v<T, std::string>)
                writeString(out, payload);
            else if constexpr (std::is_same_v<T, JSONValue::Array>)
                writeArray(out, payload, depth);
            else
                writeObject(out, payload, depth);
        },
        value.storage());
}

} // namespace

JSONValue::JSONValue(char32_t scalar) {
    std::string text;
    const auto code = static_cast<std::uint32_t>(scalar);
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    m_storage = std::move(text);
}

JSONValue JSONValue::object(std::initializer_list<std::pair<std::string, JSONValue>> members) {
    Object out;
    for (const auto& [key, member] : members) out.insert_or_assign(key, member);
    return out;
}

std::optional<double> JSONValue::numberValue() const {
    if (const auto* integer = std::get_if<std::int64_t>(&m_storage))
        return static_cast<double>(*integer);
    if (const auto* number = std::get_if<double>(&m_storage)) return *number;
    return std::nullopt;
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
    const auto* members = objectValue();
    if (members == nullptr) return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

bool JSONValue::operator==(const JSONValue& other) const {
    const auto* integer = std::get_if<std::int64_t>(&m_storage);
    const auto* otherInteger = std::get_if<std::int64_t>(&other.m_storage);
    if (integer != nullptr && otherInteger != nullptr) return *integer == *otherInteger;
    const auto number = numberValue();
    const auto otherNumber = other.numberValue();
    if (number || otherNumber) return number && otherNumber && *number == *otherNumber;
    // Same case from here on; variant equality compares the payloads.
    return m_storage == other.m_storage;
}

std::size_t JSONValue::hash() const {
    std::size_t seed = 0;
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Null>) {
                hashCombine(seed, 0);
            } else if constexpr (std::is_same_v<T, bool>) {
                hashCombine(seed, 1);
                hashCombine(seed, payload ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                hashCombine(seed, 2);
                const auto number = static_cast<double>(payload);
                hashCombine(seed, hashDouble(number));
            } else if constexpr (std::is_same_v<T, std::string>) {
                hashCombine(seed, 3);
                hashCombine(seed, std::hash<std::string>{}(payload));
            } else if constexpr (std::is_same_v<T, Array>) {
                hashCombine(seed, 4);
                hashCombine(seed, payload.size());
                for (const auto& element : payload) hashCombine(seed, element.hash());
            } else {
                hashCombine(seed, 5);
                // Members are combined by a sum, which no order can change.
                std::size_t members = 0;
                for (const auto& [key, member] : payload) {
                    std::size_t pair = std::hash<std::string>{}(key);
                    hashCombine(pair, member.hash());
                    members += pair;
                }
                hashCombine(seed, members);
            }
        },
        m_storage);
    return seed;
}

nlohmann::ordered_json JSONValue::toJSON() const {
    return std::visit(
        [](const auto& payload) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Null>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, double>) {
                if (const auto integer = asWrittenInteger(payload)) return *integer;
                return payload;
            } else if constexpr (std::is_same_v<T, Array>) {
                auto out = nlohmann::ordered_json::array();
                for (const auto& element : payload) out.push_back(element.toJSON());
                return out;
            } else if constexpr (std::is_same_v<T, Object>) {
                auto out = nlohmann::ordered_json::object();
                for (const auto& [key, member] : payload) out[key] = member.toJSON();
                return out;
            } else {
                return payload;
            }
        },
        m_storage);
}

JSONValue JSONValue::fromJSON(const JSONReader& in) {
    const nlohmann::ordered_json& json = in.json();
    switch (json.type()) {
    case nlohmann::ordered_json::value_t::null:
        return nullptr;
    case nlohmann::ordered_json::value_t::boolean:
        return json.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
        return json.get<std::int64_t>();
    case nlohmann::ordered_json::value_t::number_unsigned: {
        // The parser keeps non-negative integers unsigned; past the signed range they are
        // doubles like any other number that is not a 64-bit integer.
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(value);
        return static_cast<double>(value);
    }
    case nlohmann::ordered_json::value_t::number_float:
        return json.get<double>();
    case nlohmann::ordered_json::value_t::string:
        return json.get<std::string>();
    case nlohmann::ordered_json::value_t::array: {
        if (in.codingPath().size() >= maximumDepth)
            in.failHere(fmt::format("nests deeper than {} levels", maximumDepth));
        Array elements;
        for (const auto& element : in.elements()) elements.push_back(fromJSON(element));
        return elements;
    }
    case nlohmann::ordered_json::value_t::object: {
        if (in.codingPath().size() >= maximumDepth)
            in.failHere(fmt::format("nests deeper than {} levels", maximumDepth));
        Object members;
        for (const auto& [key, member] : in.members()) members.emplace(key, fromJSON(member));
        return members;
    }
    default:
        break;
    }
    in.failHere("Unsupported JSON value");
}

std::string JSONValue::canonicalText() const {
    std::string out;
    writeValue(out, *this, 0);
    out += '\n';
    return out;
}

} // namespace vorn
