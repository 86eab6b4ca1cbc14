#pragma once

#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/ValidationProblem.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// One problem as one line, so that a table row states every field: the description, then the
// item identifier in braces when there is one.
inline std::string problemLine(const ValidationProblem& problem) {
    return problem.description() + (problem.itemID ? " {" + *problem.itemID + "}" : "");
}

inline std::vector<std::string>
problemLines(const Document& document,
             const std::optional<std::set<std::string>>& assets = std::nullopt) {
    std::vector<std::string> lines;
    for (const auto& problem : document.validate(StyleLibrary::builtIn(), assets))
        lines.push_back(problemLine(problem));
    return lines;
}

// A stored document read strictly from its JSON text; the schema member is added.
inline Document documentFromJSON(nlohmann::ordered_json members) {
    members["schema"] = "vornhold.document/5";
    if (!members.contains("items")) members["items"] = nlohmann::ordered_json::array();
    return decodeJSON<Document>(members);
}

// A document on a canvas of the given size holding the items, each given without its type's
// own defaults filled in.
inline Document documentWithItems(nlohmann::ordered_json items, int width = 500, int height = 300) {
    return documentFromJSON({{"canvas", {{"width", width}, {"height", height}}}, {"items", items}});
}

} // namespace vorn
