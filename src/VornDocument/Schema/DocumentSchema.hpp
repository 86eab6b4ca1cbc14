#pragma once

#include "VornCore/JSON/JSONValue.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The JSON Schema (draft 2020-12) of document.json and of the annotate input, with a
// description for every field, for agents and tools that write documents. Built afresh from
// constant tables on every request; nothing in the system reads it back (documents are judged by
// the codec and the validation). Pure functions; any thread.
struct DocumentSchema {
    DocumentSchema() = delete;

    // The schema's own "$id".
    static const std::string id;

    // The whole schema.
    static JSONValue json();
    // Its canonical text in UTF-8.
    static std::string data();

    // A closed object: "type" "object", the properties, "additionalProperties" false, then
    // "required" only when names are given and "minProperties" only when a count is.
    static JSONValue object(JSONValue::Object properties, std::vector<std::string> required = {},
                            std::optional<int> minProperties = std::nullopt);
    static JSONValue enumeration(const std::vector<std::string>& values,
                                 std::optional<std::string> description = std::nullopt);
    static JSONValue ref(std::string_view name,
                         std::optional<std::string> description = std::nullopt);
    // The five format tags, newest first, with the description and no "type".
    static JSONValue schemaVersions(std::string description);
    // The alias object of the annotate input.
    static JSONValue specAliases();

    // One item kind's definition.
    static JSONValue itemSchema(ItemKindName kind);
    // A rotation in degrees about the named pivot.
    static JSONValue rotation(std::string_view pivot);

    // The sixteen canvas property schemas: the saved form, or the annotate patch form that also
    // takes clearing values and shorthands.
    static JSONValue::Object canvasProperties(bool patch);
    // The named canvas sizes: the presets, then the other catalogue ids, joined by ", ".
    static std::string sizeNames();

    // The frame definitions: "canvas", "background", "canvasSize", "mark", "watermark",
    // "subject", "subjectRequest", "inset", "cutout", "border", "edgeSides", "edgeEffect",
    // "beautify".
    static JSONValue::Object frameDefinitions();
};

} // namespace vorn
