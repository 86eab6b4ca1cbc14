#include "VornCore/Article/ArticleAXNode.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

std::int64_t ArticleAXNode::nodeCount() const {
    std::int64_t count = 1;
    for (const ArticleAXNode& child : children) count += child.nodeCount();
    return count;
}

namespace {

void put(nlohmann::ordered_json& out, const char* key, const std::optional<std::string>& value) {
    if (value) out[key] = *value;
}

} // namespace

// Keys of one or two letters, absent values and empty lists left out: trees of long pages run to
// tens of thousands of nodes. An empty class list therefore reads back as absent.
nlohmann::ordered_json ArticleAXNode::toJSON() const {
    nlohmann::ordered_json out = {{"r", role}};
    put(out, "s", subrole);
    put(out, "rd", roleDescription);
    put(out, "t", title);
    put(out, "l", label);
    put(out, "v", value);
    if (headingLevel) out["h"] = *headingLevel;
    put(out, "u", url);
    if (classes && !classes->empty()) out["c"] = *classes;
    put(out, "id", domID);
    put(out, "m", markerText);
    if (!children.empty()) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const ArticleAXNode& child : children) list.push_back(child.toJSON());
        out["k"] = std::move(list);
    }
    return out;
}

ArticleAXNode ArticleAXNode::fromJSON(const JSONReader& in) {
    return {.role = in.required<std::string>("r"),
            .subrole = in.optional<std::string>("s"),
            .roleDescription = in.optional<std::string>("rd"),
            .title = in.optional<std::string>("t"),
            .label = in.optional<std::string>("l"),
            .value = in.optional<std::string>("v"),
            .headingLevel = in.optional<std::int64_t>("h"),
            .url = in.optional<std::string>("u"),
            .classes = in.optional<std::vector<std::string>>("c"),
            .domID = in.optional<std::string>("id"),
            .markerText = in.optional<std::string>("m"),
            .children = in.optional<std::vector<ArticleAXNode>>("k").value_or(
                std::vector<ArticleAXNode>{})};
}

} // namespace vorn
