#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::WireCoding {
namespace {

constexpr auto replaceInvalid = nlohmann::ordered_json::error_handler_t::replace;

// Keys and most values are plain ASCII that needs no escape; they go straight in, and only the
// rest takes the library's escaping. Invalid UTF-8 (a path's raw bytes) is written as U+FFFD
// rather than failing the message.
void writeString(std::string_view text, std::string& out) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, replaceInvalid);
}

template <class Integer>
void writeInteger(Integer value, std::string& out) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

void write(const nlohmann::ordered_json& value, std::string& out) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::object: {
        std::vector<std::pair<std::string_view, const nlohmann::ordered_json*>> sorted;
        sorted.reserve(value.size());
        for (const auto& [key, member] : value.items()) sorted.emplace_back(key, &member);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
        bool first = true;
        for (const auto& [key, member] : sorted) {
            if (!first) out += ',';
            first = false;
            writeString(key, out);
            out += ':';
            write(*member, out);
        }
        out += '}';
        return;
    }
    case nlohmann::ordered_json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            write(element, out);
        }
        out += ']';
        return;
    }
    case nlohmann::ordered_json::value_t::string:
        writeString(value.get_ref<const std::string&>(), out);
        return;
    case nlohmann::ordered_json::value_t::number_integer:
        writeInteger(value.get<std::int64_t>(), out);
        return;
    case nlohmann::ordered_json::value_t::number_unsigned:
        writeInteger(value.get<std::uint64_t>(), out);
        return;
    case nlohmann::ordered_json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case nlohmann::ordered_json::value_t::number_float:
        // The library would write null and lose the value without a word.
        if (!std::isfinite(value.get<double>()))
            throw VornError::invalidArgument(
                "A number that is not finite cannot be written as JSON");
        break;
    default:
        break;
    }
    out += value.dump(-1, ' ', false, replaceInvalid);
}

} // namespace

std::string encodeJSON(const nlohmann::ordered_json& value) {
    std::string out;
    write(value, out);
    return out;
}

std::optional<Date> parseDate(std::string_view text) { return parseISO8601Date(text); }

} // namespace vorn::WireCoding
