#include "VornDocument/Markup/SpecAliases.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Canvas/BeautifySpec.hpp"
#include "VornDocument/Canvas/SubjectRequest.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/ItemKind.hpp"
#include "VornDocument/Markup/SpecNumberText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace vorn {

namespace {

using JSON = SpecAliases::JSON;

// Deeper values are left as written: the geometry pass recurses once per level, and no real
// spec comes near this.
constexpr int maximumGeometryDepth = 200;

bool has(const JSON& object, std::string_view key) {
    return object.find(std::string(key)) != object.end();
}

void move(JSON& object, std::string_view from, std::string_view to) {
    JSON value = std::move(object[std::string(from)]);
    object.erase(std::string(from));
    object[std::string(to)] = std::move(value);
}

// An alias moves to its canonical key only where that key is free; otherwise both stay and the
// strict reader reports the alias.
template <class Table>
void renameKeys(JSON& object, const Table& table, bool& changed) {
    for (const auto& [alias, canonical] : table) {
        if (alias == canonical || !has(object, alias) || has(object, canonical)) continue;
        move(object, alias, canonical);
        changed = true;
    }
}

std::string asciiLowerCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<ItemKindName> kindNamed(std::string_view lowered) {
    if (const auto kind = ItemKindName::fromRawValue(lowered)) return kind;
    const auto& aliases = ItemKind::nameAliases();
    if (const auto alias = aliases.find(lowered); alias != aliases.end()) return alias->second;
    return std::nullopt;
}

std::optional<ItemStampName> stampTypeNamed(const std::string& lowered) {
    const auto& names = SpecAliases::stampTypeNames();
    if (const auto found = names.find(lowered); found != names.end()) return found->second;
    if (const auto found = names.find(LenientText::normalize(lowered)); found != names.end())
        return found->second;
    return std::nullopt;
}

std::optional<double> finiteNumberIn(const JSON& value) {
    if (!value.is_string()) return std::nullopt;
    return SpecNumberText::readFinite(
        SpecNumberText::trimmedHorizontally(value.get_ref<const std::string&>()));
}

JSON geometry(JSON value, std::string_view field, bool& changed, int depth);

JSON geometryObject(JSON object, bool& changed, int depth) {
    const auto isAnchored = [&object] {
        return has(object, "ocr") || has(object, "ax") || has(object, "point");
    };
    const auto anchor = object.find("anchor");
    const bool hasUsableAnchor =
        anchor != object.end() && (anchor->is_string() || anchor->is_object());
    if (hasUsableAnchor && anchor->is_string()) {
        object["anchor"] = JSON{{"ocr", std::move(*anchor)}};
        changed = true;
    } else if (hasUsableAnchor) {
        JSON inner = std::move(*anchor);
        if (!has(inner, "ocr") && !has(inner, "ax") && !has(inner, "point") && has(inner, "text")) {
            move(inner, "text", "ocr");
            changed = true;
        }
        for (const char* key : {"edge", "offset", "padding"}) {
            if (!has(inner, key) || has(object, key)) continue;
            object[key] = std::move(inner[key]);
            inner.erase(key);
            changed = true;
        }
        object["anchor"] = geometry(std::move(inner), "anchor", changed, depth + 1);
    } else if (!isAnchored() && !has(object, "x")) {
        if (const auto text = object.find("text"); text != object.end() && text->is_string()) {
            move(object, "text", "ocr");
            changed = true;
        }
    }
    if (has(object, "x")) {
        if (has(object, "w") && !has(object, "width")) move(object, "w", "width"), changed = true;
        if (has(object, "h") && !has(object, "height")) move(object, "h", "height"), changed = true;
    }
    for (auto& [key, value] : object.items()) {
        if (key == "ocr" || key == "ax" || key == "anchor") continue;
        value = geometry(std::move(value), key, changed, depth + 1);
    }
    return object;
}

JSON geometry(JSON value, std::string_view field, bool& changed, int depth) {
    if (depth > maximumGeometryDepth) return value;
    if (value.is_string()) {
        if (!SpecAliases::numericFields().contains(field)) return value;
        const auto number = finiteNumberIn(value);
        if (!number) return value;
        changed = true;
        return *number;
    }
    if (value.is_array()) {
        for (auto& element : value) {
            if (const auto number = finiteNumberIn(element)) {
                element = *number;
                changed = true;
            } else if (element.is_array() || element.is_object()) {
                element = geometry(std::move(element), field, changed, depth + 1);
            }
        }
        return value;
    }
    if (value.is_object()) return geometryObject(std::move(value), changed, depth);
    return value;
}

// The style a lifted shorthand lands in: the item's own style object, a preset named by a
// string style, or a fresh object.
JSON styleObjectOf(const JSON& item, bool& changed) {
    const auto style = item.find("style");
    if (style == item.end()) return JSON::object();
    if (style->is_object()) return SpecAliases::normalizeStyle(*style, changed);
    if (style->is_string()) return JSON{{"preset", *style}};
    return JSON::object();
}

void liftStyleShorthands(JSON& item, const FieldNames& ownFields, bool& changed) {
    JSON style = styleObjectOf(item, changed);
    bool lifted = false;
    for (const auto& [shorthand, styleKey] : SpecAliases::itemToStyle()) {
        if (!has(item, shorthand) || ownFields.contains(shorthand)) continue;
        JSON value = std::move(item[shorthand]);
        item.erase(shorthand);
        if (!has(style, styleKey)) style[styleKey] = std::move(value);
        lifted = true;
    }
    if (lifted) {
        item["style"] = std::move(style);
        changed = true;
    } else if (const auto own = item.find("style"); own != item.end() && own->is_object()) {
        *own = std::move(style);
    }
}

} // namespace

JSON SpecAliases::normalizeGeometry(JSON value, std::string_view field, bool& changed) {
    return geometry(std::move(value), field, changed, 0);
}

JSON SpecAliases::normalizeItems(JSON items, bool& changed) {
    for (std::size_t index = 0; index < items.size(); ++index)
        items[index] =
            normalizeItem(std::move(items[index]), "items[" + std::to_string(index) + "]", changed);
    return items;
}

JSON SpecAliases::normalizeItem(JSON item, std::string_view path, bool& changed) {
    if (!item.is_object()) return item;
    for (const char* key : {"kind", "tool"}) {
        if (has(item, "type")) break;
        if (const auto found = item.find(key); found != item.end() && found->is_string()) {
            move(item, key, "type");
            changed = true;
        }
    }

    std::optional<ItemKindName> kind;
    std::string typeName;
    if (const auto type = item.find("type"); type != item.end() && type->is_string()) {
        typeName = asciiLowerCased(type->get_ref<const std::string&>());
        if (!kindNamed(typeName)) {
            if (const auto stamp = stampTypeNamed(typeName)) {
                item["type"] = "stamp";
                if (!has(item, "stamp") && !has(item, "emoji"))
                    item["stamp"] = std::string(rawValue(*stamp));
                changed = true;
                typeName = "stamp";
            }
        }
        kind = kindNamed(typeName);
    }

    const FieldNames& kindFields = kind ? ItemKind::fieldNames(*kind) : FieldNames{};
    FieldNames ownFields = kindFields;
    ownFields.insert(Item::commonFieldNames().begin(), Item::commonFieldNames().end());

    if (kind) {
        std::set<std::string> given;
        for (const auto& [key, value] : item.items()) given.insert(key);
        renameFields(item, *kind, kindFields, ownFields, changed);
        flattenGeometry(item, kindFields, changed);
        if (const auto sides = polygonTypeSides().find(typeName);
            sides != polygonTypeSides().end() && !has(item, "sides") && !has(item, "points")) {
            item["sides"] = sides->second;
            changed = true;
        }
        itemAnchor(item, *kind, given, path, changed);
        if (*kind == ItemKindName::stamp) stampSymbol(item, changed);
        if (*kind == ItemKindName::step) stepNumber(item, changed);
    }

    liftStyleShorthands(item, ownFields, changed);
    if (kind == ItemKindName::callout) calloutAutoAt(item, path, changed);

    if (kind) {
        for (const auto* names : {&positionFields(), &regionFields()}) {
            for (const auto& name : *names) {
                const auto value = item.find(name);
                if (value == item.end() || !value->is_string() || !kindFields.contains(name))
                    continue;
                if (SpecNumberText::read(value->get_ref<const std::string&>())) continue;
                *value = JSON{{"anchor", JSON{{"ocr", std::move(*value)}}}};
                changed = true;
            }
        }
    }

    for (auto& [key, value] : item.items()) {
        if (textFields().contains(key)) continue;
        value = normalizeGeometry(std::move(value), key, changed);
    }
    return item;
}

std::string SpecAliases::normalize(std::string_view bytes) {
    auto parsed = parseJSONTextIfValid(bytes);
    if (!parsed) return std::string(bytes);
    JSON tree = std::move(*parsed);
    bool changed = false;

    if (tree.is_object()) {
        if (!has(tree, "style") && has(tree, "theme") && themeMeansStyle(tree["theme"])) {
            move(tree, "theme", "style");
            changed = true;
        }
        renameKeys(tree, specSynonyms(), changed);
        const auto typed = [&tree](const char* key) {
            const auto found = tree.find(key);
            return found != tree.end() && found->is_string();
        };
        if (!has(tree, "items") && (typed("type") || typed("kind"))) {
            tree = JSON{{"items", JSON::array({std::move(tree)})}};
            changed = true;
        }

        std::optional<JSON> canvas;
        if (const auto found = tree.find("canvas"); found != tree.end() && found->is_object())
            canvas = *found;
        for (const auto& [topLevel, canvasKey] : specCanvasFields()) {
            if (!has(tree, topLevel)) continue;
            if (canvas && has(*canvas, canvasKey)) continue;
            if (!canvas) canvas = JSON::object();
            (*canvas)[canvasKey] = std::move(tree[topLevel]);
            tree.erase(topLevel);
            changed = true;
        }
        if (canvas) {
            renameKeys(*canvas, canvasSynonyms(), changed);
            tree["canvas"] = std::move(*canvas);
        }

        if (const auto beautify = tree.find("beautify");
            beautify != tree.end() && beautify->is_object()) {
            renameKeys(*beautify, BeautifySpec::synonyms(), changed);
            if (const auto subject = beautify->find("subject");
                subject != beautify->end() && subject->is_object())
                renameKeys(*subject, SubjectRequest::synonyms(), changed);
        }
        if (const auto subject = tree.find("subject");
            subject != tree.end() && subject->is_object())
            renameKeys(*subject, SubjectRequest::synonyms(), changed);
        if (const auto items = tree.find("items"); items != tree.end() && items->is_array())
            *items = normalizeItems(std::move(*items), changed);
        if (const auto style = tree.find("style"); style != tree.end() && style->is_object())
            *style = normalizeStyle(std::move(*style), changed);
    } else if (tree.is_array()) {
        tree = normalizeItems(std::move(tree), changed);
    } else {
        return std::string(bytes);
    }

    if (!changed) return std::string(bytes);
    try {
        return tree.dump();
    } catch (const nlohmann::json::exception&) {
        return std::string(bytes);
    }
}

} // namespace vorn
