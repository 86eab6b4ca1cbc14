#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// One accessibility element of a page and, recursively, its children: a frozen copy that the
// article model reads without going back to the application. A plain value.
struct ArticleAXNode {
    std::string role; // empty when the role could not be read
    std::optional<std::string> subrole{};
    std::optional<std::string> roleDescription{};
    std::optional<std::string> title{};
    std::optional<std::string> label{};
    // The text of a static text, heading or cell, or the whole text of a text area; never read
    // for a password field.
    std::optional<std::string> value{};
    std::optional<std::int64_t> headingLevel{};
    std::optional<std::string> url{};
    std::optional<std::vector<std::string>> classes{}; // the page's class names of the element
    std::optional<std::string> domID{};
    // The rendered text of an inline paragraph of texts and links, where the tree alone loses it.
    std::optional<std::string> markerText{};
    std::vector<ArticleAXNode> children{};

    bool operator==(const ArticleAXNode&) const = default;

    // The nodes of the subtree, this one included. Walks the subtree on every call.
    std::int64_t nodeCount() const;

    nlohmann::ordered_json toJSON() const;
    static ArticleAXNode fromJSON(const JSONReader& in);
};

} // namespace vorn
