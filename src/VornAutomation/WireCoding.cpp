#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorn::WireCoding {
namespace {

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
            out += nlohmann::ordered_json(key).dump(
                -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
    case nlohmann::ordered_json::value_t::number_float:
        // The library would write null and lose the value without a word.
        if (!std::isfinite(value.get<double>()))
            throw VornError::invalidArgument(
                "A number that is not finite cannot be written as JSON");
        break;
    default:
        break;
    }
    // Invalid UTF-8 (a path's raw bytes) is written as U+FFFD rather than failing the message.
    out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

std::string encodeJSON(const nlohmann::ordered_json& value) {
    std::string out;
    write(value, out);
    return out;
}

std::optional<Date> parseDate(std::string_view text) { return parseISO8601Date(text); }

} // namespace vorn::WireCoding
