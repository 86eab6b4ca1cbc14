#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// One paragraph of a page as read through the page's text positions. A plain value.
struct ArticleAXParagraph {
    std::string text; // as rendered, not trimmed
    // Roles of the element holding the paragraph's start and of its ancestors, nearest first,
    // up to and including "AXWebArea"; a password field is listed as "AXSecureTextField".
    std::vector<std::string> roles{};
    std::optional<std::int64_t> headingLevel{}; // of the nearest heading ancestor, when 1 or more
    // Class names (at most four each) and "#"-prefixed identifiers of the element and its three
    // nearest ancestors, nearest first.
    std::vector<std::string> hints{};

    bool operator==(const ArticleAXParagraph&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ArticleAXParagraph fromJSON(const JSONReader& in);
};

} // namespace vorn
