#include "VornDocument/Canvas/EdgeSides.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/LenientText.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace vorn {

namespace {

// Spellings that lenient reading takes besides "all" and the four names, in the
// order they are tried.
const std::array<std::pair<std::string_view, EdgeSides>, 18>& lenientSpellings() {
    static const std::array<std::pair<std::string_view, EdgeSides>, 18> table{{
        {"every", EdgeSides::all},
        {"everywhere", EdgeSides::all},
        {"around", EdgeSides::all},
        {"all-sides", EdgeSides::all},
        {"both-all", EdgeSides::all},
        {"none", EdgeSides{}},
        {"horizontal", {EdgeSides::top, EdgeSides::bottom}},
        {"top-bottom", {EdgeSides::top, EdgeSides::bottom}},
        {"top-and-bottom", {EdgeSides::top, EdgeSides::bottom}},
        {"vertical-edges", {EdgeSides::top, EdgeSides::bottom}},
        {"vertical", {EdgeSides::left, EdgeSides::right}},
        {"left-right", {EdgeSides::left, EdgeSides::right}},
        {"left-and-right", {EdgeSides::left, EdgeSides::right}},
        {"sides", {EdgeSides::left, EdgeSides::right}},
        {"upper", EdgeSides::top},
        {"lower", EdgeSides::bottom},
        {"leading", EdgeSides::left},
        {"trailing", EdgeSides::right},
    }};
    return table;
}

std::string quotedNames() {
    std::string out;
    for (const auto name : EdgeSides::names)
        out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return out;
}

} // namespace

std::optional<EdgeSides> EdgeSides::parse(std::string_view word, bool lenient) {
    const std::string text = lenient ? LenientText::normalize(word) : std::string(word);
    if (text == "all") return all;
    for (const auto& [name, side] : named)
        if (text == name) return side;
    if (!lenient) return std::nullopt;
    for (const auto& [spelling, sides] : lenientSpellings())
        if (text == spelling) return sides;
    return std::nullopt;
}

nlohmann::ordered_json EdgeSides::toJSON() const {
    if (*this == all) return "all";
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& [name, side] : named)
        if (contains(side)) out.push_back(std::string(name));
    return out;
}

EdgeSides EdgeSides::fromJSON(const JSONReader& in) {
    if (in.json().is_string()) {
        const auto word = in.as<std::string>();
        const auto sides = parse(word, in.isLenient());
        if (!sides)
            in.failHere("\"" + word + "\" is not a valid side; use \"all\" or a list of " +
                        quotedNames());
        return *sides;
    }
    EdgeSides out;
    for (const auto& element : in.elements()) {
        const auto word = element.as<std::string>();
        const auto sides = parse(word, in.isLenient());
        if (!sides)
            element.failHere("\"" + word + "\" is not a valid side; use " + quotedNames() +
                             " or \"all\"");
        out |= *sides;
    }
    return out;
}

} // namespace vorn
