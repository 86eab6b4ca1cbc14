#pragma once

#include "VornDocument/Theme/MarkupThemeFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Holds a parsed theme file against the field table before it is decoded: every fault worded
// with its dotted path, all of them in one message, and unknown keys as warnings with a
// suggestion. Pure functions; none fails.
namespace vorn::MarkupThemeFileCheck {

// Every problem, in table order: "colors.accent: \"blu\" isn't a color; …", "missing \"name\"".
std::vector<std::string> problems(const nlohmann::ordered_json& object);
// "ignored unknown color 'colors.call-out-fill' (did you mean 'calloutFill'?)", place by place.
std::vector<std::string> unknownKeys(const nlohmann::ordered_json& object);
// A headline, then at most 12 bulleted problems and a count of the rest. The newer version is
// its decimal digits, however many: a file may name a version no integer type holds.
std::string message(const std::vector<std::string>& problems,
                    std::optional<std::string> newerVersion = std::nullopt);

struct Parts {
    std::string headline;
    std::vector<std::string> problems;

    bool operator==(const Parts&) const = default;
};
// A message split back into its headline and problems.
Parts parts(std::string_view message);

// "This isn't a <product name> theme file".
std::string notAThemeFile();

// The fault of one value against one row, or none.
std::optional<std::string> check(const nlohmann::ordered_json& value,
                                 const MarkupThemeFormat::Field& field);
// The nested object at the dotted path ("" for the top), or null.
const nlohmann::ordered_json* container(std::string_view path,
                                        const nlohmann::ordered_json& object);
std::optional<std::string> color(const nlohmann::ordered_json& value, bool nullable);
// A number's value; none for anything else, booleans included.
std::optional<double> number(const nlohmann::ordered_json& value);
// How a value is quoted in a fault: "null", "4", "\"text\"", "a list", "an object".
std::string shown(const nlohmann::ordered_json& value);

} // namespace vorn::MarkupThemeFileCheck
