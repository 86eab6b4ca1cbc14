#include "VornDocument/AnnotationInput/ScreenEdit.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/DecodingFailure.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Coding/PointArray.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorn {

namespace {

using JSON = nlohmann::ordered_json;

bool has(const JSON& object, std::string_view key) {
    return object.find(std::string(key)) != object.end();
}

void move(JSON& object, std::string_view from, std::string_view to) {
    JSON value = std::move(object[std::string(from)]);
    object.erase(std::string(from));
    object[std::string(to)] = std::move(value);
}

[[noreturn]] void fail(const std::string& path, std::string_view tail) {
    throw VornError(VornError::Code::invalidArgument,
                    "invalid annotation input: at " + path + std::string(tail));
}

// The type a value names when it is a screen edit: the first of "type", "kind" and "tool"
// that is present decides.
std::optional<std::string> editType(const JSON& value) {
    if (!value.is_object()) return std::nullopt;
    for (const char* key : {"type", "kind", "tool"}) {
        const auto found = value.find(key);
        if (found == value.end()) continue;
        if (!found->is_string()) return std::nullopt;
        return ScreenEdit::canonicalType(found->get_ref<const std::string&>());
    }
    return std::nullopt;
}

// Takes the edits out of an array; none when it holds no edit.
std::optional<JSON> split(const JSON& array, std::vector<ScreenEdit>& edits) {
    if (std::none_of(array.begin(), array.end(),
                     [](const JSON& element) { return editType(element).has_value(); }))
        return std::nullopt;
    JSON kept = JSON::array();
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (editType(array[i]))
            edits.push_back(ScreenEdit::decode(array[i], static_cast<std::int64_t>(i)));
        else
            kept.push_back(array[i]);
    }
    return kept;
}

std::string hintFor(std::string_view type) {
    if (type == "move")
        return "a move takes source (what to lift), and to ([x, y] for its top-left corner) or "
               "by ([dx, dy])";
    if (type == "erase") return "an erase takes source (a rect or an anchor) and element";
    return "a replace-text takes anchor (or source), text, all and style";
}

void moveRefinements(JSON& edit, JSON& into) {
    for (const char* key : {"match", "occurrence"})
        if (has(edit, key) && !has(into, key)) {
            into[key] = std::move(edit[key]);
            edit.erase(key);
        }
}

// The normalised object, read strictly.
ScreenEdit readEdit(const JSONReader& in, const std::string& type) {
    auto source = in.required<Region>("source");
    auto id = in.optional<std::string>("id");
    auto element = in.optional<bool>("element");
    if (type == "move") {
        auto to = in.optional<Position>("to");
        auto by = in.optional<PointArray>("by");
        if (!to && !by)
            in.failHere("a move needs to ([x, y], where the element's top-left corner goes) or "
                        "by ([dx, dy])");
        if (to && by) in.failHere("a move takes to or by, not both");
        std::optional<PixelPoint> offset;
        if (by) offset = PixelPoint{by->x, by->y};
        return ScreenEdit{.action = ScreenEdit::Move{std::move(to), offset},
                          .source = std::move(source),
                          .element = element,
                          .id = std::move(id)};
    }
    if (type == "erase")
        return ScreenEdit{.action = ScreenEdit::Erase{},
                          .source = std::move(source),
                          .element = element,
                          .id = std::move(id)};
    auto text = in.optional<std::string>("text");
    if (!text) in.failHere("replace-text needs text: the new words (\"\" erases the old ones)");
    return ScreenEdit{.action = ScreenEdit::ReplaceText{std::move(*text)},
                      .source = std::move(source),
                      .element = element,
                      .all = in.optional<bool>("all").value_or(false),
                      .style = in.optional<Style>("style"),
                      .id = std::move(id)};
}

std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string_view ScreenEdit::actionName(const Action& action) {
    if (std::holds_alternative<Move>(action)) return "move";
    if (std::holds_alternative<ReplaceText>(action)) return "replace-text";
    return "erase";
}

std::optional<VornAnchor> ScreenEdit::anchor() const { return source.anchoredTo(); }

bool ScreenEdit::growsToElement() const {
    if (element) return *element;
    const auto anchored = anchor();
    return anchored && anchored->ocrQuery() != nullptr &&
           !std::holds_alternative<ReplaceText>(action);
}

const std::vector<std::string>& ScreenEdit::kinds() {
    static const std::vector<std::string> names{"move", "erase", "replace-text"};
    return names;
}

const std::map<std::string, std::string, std::less<>>& ScreenEdit::typeNames() {
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> out;
        for (const char* name : {"move", "move-element", "smart-move", "lift", "relocate"})
            out[name] = "move";
        for (const char* name : {"erase", "delete", "remove", "erase-element", "delete-element",
                                 "remove-element", "hide-element"})
            out[name] = "erase";
        for (const char* name : {"replace-text", "replace", "edit-text", "change-text", "retext",
                                 "rewrite", "text-edit", "replacetext", "edittext"})
            out[name] = "replace-text";
        return out;
    }();
    return table;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& ScreenEdit::fieldNames() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> table{
        {"move", {"type", "id", "source", "to", "by", "element"}},
        {"erase", {"type", "id", "source", "element"}},
        {"replace-text", {"type", "id", "source", "text", "all", "style", "element"}},
    };
    return table;
}

const std::map<std::string, std::map<std::string, std::string>, std::less<>>&
ScreenEdit::synonyms() {
    static const auto table = [] {
        std::map<std::string, std::map<std::string, std::string>, std::less<>> out;
        const auto add = [&out](const char* type, const char* key,
                                std::initializer_list<const char*> aliases) {
            for (const char* alias : aliases) out[type][alias] = key;
        };
        for (const char* type : {"move", "erase"}) {
            add(type, "source", {"from", "element", "target", "rect", "region", "what"});
            add(type, "element", {"snap", "expand", "snapToElement", "snap_to_element"});
        }
        add("move", "to", {"at", "destination", "position", "dest", "place"});
        add("move", "by", {"offset", "delta", "shift"});
        add("replace-text", "source",
            {"find", "old", "oldText", "old_text", "from", "target", "rect", "region"});
        add("replace-text", "text",
            {"new", "newText", "new_text", "with", "replacement", "value", "to"});
        add("replace-text", "all",
            {"every", "allOccurrences", "all_occurrences", "global", "everywhere"});
        return out;
    }();
    return table;
}

const std::map<std::string, std::string, std::less<>>& ScreenEdit::styleFields() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"color", "color"},   {"colour", "color"},      {"font", "font"},
        {"size", "size"},     {"fontSize", "size"},     {"font_size", "size"},
        {"weight", "weight"}, {"fontWeight", "weight"}, {"font_weight", "weight"}};
    return table;
}

std::optional<std::string> ScreenEdit::canonicalType(std::string_view text) {
    std::string spelling = rootLowerCased(LenientText::trimmed(text));
    std::replace(spelling.begin(), spelling.end(), '_', '-');
    std::replace(spelling.begin(), spelling.end(), ' ', '-');
    const auto found = typeNames().find(spelling);
    if (found == typeNames().end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> ScreenEdit::fields(std::string_view type) {
    const auto found = fieldNames().find(type);
    if (found == fieldNames().end()) return {};
    std::vector<std::string> out;
    for (const auto& name : found->second)
        if (name != "type") out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

std::pair<std::string, std::vector<ScreenEdit>> ScreenEdit::extract(std::string_view bytes) {
    const auto parsed = parseJSONTextIfValid(bytes);
    if (!parsed) return {std::string(bytes), {}};
    std::vector<ScreenEdit> edits;
    try {
        if (parsed->is_array()) {
            auto kept = split(*parsed, edits);
            if (!kept) return {std::string(bytes), {}};
            return {kept->dump(), std::move(edits)};
        }
        if (!parsed->is_object()) return {std::string(bytes), {}};
        if (!has(*parsed, "items") && editType(*parsed)) return {"{}", {decode(*parsed, 0)}};
        const char* key = has(*parsed, "items") ? "items" : "annotations";
        const auto list = parsed->find(key);
        if (list == parsed->end() || !list->is_array()) return {std::string(bytes), {}};
        auto kept = split(*list, edits);
        if (!kept) return {std::string(bytes), {}};
        JSON rest = *parsed;
        rest[key] = std::move(*kept);
        return {rest.dump(), std::move(edits)};
    } catch (const nlohmann::json::exception&) {
        return {std::string(bytes), {}};
    }
}

ScreenEdit ScreenEdit::decode(const JSON& object, std::int64_t index) {
    const std::string path = "items[" + std::to_string(index) + "]";
    JSON edit = object;
    for (const char* key : {"kind", "tool"})
        if (!has(edit, "type") && has(edit, key) && edit[key].is_string()) move(edit, key, "type");

    const auto typeValue = edit.find("type");
    const auto type = typeValue != edit.end() && typeValue->is_string()
                          ? canonicalType(typeValue->get_ref<const std::string&>())
                          : std::nullopt;
    if (!type) fail(path, ": not a screen edit");
    edit["type"] = *type;

    if (has(edit, "element") && !edit["element"].is_boolean() && !has(edit, "source"))
        move(edit, "element", "source");
    for (const auto& [alias, key] : synonyms().at(*type)) {
        if (alias == "element" || !has(edit, alias) || has(edit, key)) continue;
        if (*type == "replace-text" && alias == "to" && !edit["to"].is_string()) continue;
        move(edit, alias, key);
    }

    if (has(edit, "anchor")) {
        if (has(edit, "source"))
            fail(path, ": give the source once, as anchor or source, not both");
        JSON anchor = std::move(edit["anchor"]);
        edit.erase("anchor");
        std::optional<JSON> padding;
        if (anchor.is_string()) {
            anchor = JSON{{"ocr", std::move(anchor)}};
        } else if (anchor.is_object()) {
            if (!has(anchor, "ocr") && !has(anchor, "ax") && !has(anchor, "point") &&
                has(anchor, "text"))
                move(anchor, "text", "ocr");
            moveRefinements(edit, anchor);
            if (has(anchor, "padding")) {
                padding = std::move(anchor["padding"]);
                anchor.erase("padding");
            }
        } else {
            fail(path, R"(.anchor: expected an anchor object such as {"ocr": "Save"})");
        }
        JSON source = JSON{{"anchor", std::move(anchor)}};
        if (has(edit, "padding")) {
            padding = std::move(edit["padding"]);
            edit.erase("padding");
        }
        if (padding) source["padding"] = std::move(*padding);
        edit["source"] = std::move(source);
    }

    const auto firstOf = [&edit](const char* a, const char* b) -> const JSON* {
        if (has(edit, a)) return &edit[a];
        if (has(edit, b)) return &edit[b];
        return nullptr;
    };
    if (!has(edit, "source") && has(edit, "x") && has(edit, "y")) {
        const JSON* width = firstOf("width", "w");
        const JSON* height = firstOf("height", "h");
        if (width && height) {
            JSON rect = JSON::array({edit["x"], edit["y"], *width, *height});
            for (const char* key : {"x", "y", "width", "height", "w", "h"}) edit.erase(key);
            edit["source"] = std::move(rect);
        }
    }
    if (has(edit, "source") && edit["source"].is_string())
        edit["source"] = JSON{{"anchor", JSON{{"ocr", std::move(edit["source"])}}}};
    if (has(edit, "source") && edit["source"].is_object()) {
        JSON& source = edit["source"];
        if (!has(source, "anchor") && has(source, "text") && source["text"].is_string() &&
            !has(source, "ocr") && !has(source, "x"))
            move(source, "text", "ocr");
    }

    if (*type == "replace-text") {
        if (has(edit, "source") && edit["source"].is_object()) {
            JSON& source = edit["source"];
            if (has(source, "anchor") && source["anchor"].is_object())
                moveRefinements(edit, source["anchor"]);
            else if (has(source, "ocr"))
                moveRefinements(edit, source);
        }
        JSON style =
            has(edit, "style") && edit["style"].is_object() ? edit["style"] : JSON::object();
        for (const auto& [key, styleKey] : styleFields()) {
            if (!has(edit, key)) continue;
            if (!has(style, styleKey)) style[styleKey] = std::move(edit[key]);
            edit.erase(key);
        }
        if (!style.empty()) edit["style"] = std::move(style);
    }

    std::vector<std::string> keys;
    for (const auto& [key, value] : edit.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    const auto& allowed = fieldNames().at(*type);
    for (const auto& key : keys)
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            fail(path, ": unknown field '" + key + "'; " + hintFor(*type));
    if (!has(edit, "source")) {
        if (*type == "replace-text")
            fail(path, ": replace-text needs the text to replace, as anchor {\"ocr\": \"…\"}");
        fail(path, ": " + *type + " needs source: what to " + *type + ", as a rect or an anchor");
    }

    // Read from serialised text, so that what is read is exactly what a spec could say.
    const auto normalised = parseJSONText(edit.dump());
    try {
        auto out = readEdit(JSONReader(normalised, DocumentCoders::decodingOptions(true)), *type);
        out.index = index;
        return out;
    } catch (const JSONDecodingError&) {
        throw vornError(std::current_exception(), VornError::Code::invalidArgument,
                        "invalid annotation input at " + path);
    } catch (const VornError& error) {
        throw VornError(error.code(), replacingAll(error.message(), "at items[0]", "at " + path));
    }
}

} // namespace vorn
