#include "VornCore/Article/ArticleAXParagraph.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

// Keys are one letter and empty lists are left out: a long page holds thousands of these.
nlohmann::ordered_json ArticleAXParagraph::toJSON() const {
    nlohmann::ordered_json out = {{"x", text}};
    if (!roles.empty()) out["r"] = roles;
    if (headingLevel) out["h"] = *headingLevel;
    if (!hints.empty()) out["c"] = hints;
    return out;
}

ArticleAXParagraph ArticleAXParagraph::fromJSON(const JSONReader& in) {
    return {
        .text = in.required<std::string>("x"),
        .roles = in.optional<std::vector<std::string>>("r").value_or(std::vector<std::string>{}),
        .headingLevel = in.optional<std::int64_t>("h"),
        .hints = in.optional<std::vector<std::string>>("c").value_or(std::vector<std::string>{})};
}

} // namespace vorn
