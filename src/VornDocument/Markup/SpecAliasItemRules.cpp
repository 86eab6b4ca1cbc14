#include "VornDocument/Markup/SpecAliases.hpp"

#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/ItemKind.hpp"
#include "VornDocument/Markup/SpecNumberText.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorn {

namespace {

using JSON = SpecAliases::JSON;

bool isKindSpecific(ItemKindName kind, std::string_view field, std::string_view spelling) {
    const auto& table = SpecAliases::kindFieldSynonyms();
    const auto own = table.find(kind);
    if (own == table.end()) return false;
    const auto list = own->second.find(field);
    if (list == own->second.end()) return false;
    return std::find(list->second.begin(), list->second.end(), spelling) != list->second.end();
}

bool has(const JSON& object, std::string_view key) {
    return object.find(std::string(key)) != object.end();
}

void move(JSON& object, std::string_view from, std::string_view to) {
    JSON value = std::move(object[std::string(from)]);
    object.erase(std::string(from));
    object[std::string(to)] = std::move(value);
}

const JSON* member(const JSON& object, std::string_view key) {
    const auto found = object.find(std::string(key));
    return found == object.end() ? nullptr : &*found;
}

// An optional sign and decimal digits within the signed 64-bit range, nothing else.
std::optional<std::int64_t> wholeNumberText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Parse with the sign so that the most negative value still fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

// The field an item-level anchor moves into, the fields that already give what the anchor
// would, and the placement keys that travel with it.
struct AnchorPlacement {
    std::string_view field;
    std::vector<std::string_view> clashes;
    std::vector<std::string_view> extras;
};

std::optional<AnchorPlacement> anchorPlacement(ItemKindName kind) {
    const auto field = SpecAliases::anchorField(kind);
    if (!field) return std::nullopt;
    AnchorPlacement out{.field = *field, .clashes = {*field}, .extras = {}};
    if (kind == ItemKindName::stamp) out.clashes = {"at", "rect"};
    if (kind == ItemKindName::highlighter || kind == ItemKindName::polygon)
        out.clashes = {"rect", "points"};
    if (SpecAliases::regionFields().contains(*field))
        out.extras = {"padding"};
    else
        out.extras = {"edge", "offset"};
    return out;
}

} // namespace

SpecAliases::Table SpecAliases::fieldAliases(ItemKindName kind) {
    const auto& kindFields = ItemKind::fieldNames(kind);
    FieldNames ownFields = kindFields;
    ownFields.insert(Item::commonFieldNames().begin(), Item::commonFieldNames().end());
    Table out;
    for (const auto& name : kindFields) {
        if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            continue;
        auto snake = snakeCase(name);
        out.emplace(snake, name);
        std::replace(snake.begin(), snake.end(), '_', '-');
        out.emplace(snake, name);
    }
    for (const auto& name : kindFields) {
        for (const auto& spelling : synonyms(name, kind)) {
            if (ownFields.contains(spelling) || out.contains(spelling)) continue;
            if (itemToStyle().contains(spelling) && !isKindSpecific(kind, name, spelling)) continue;
            out.emplace(spelling, name);
        }
    }
    for (const auto& [shorthand, styleKey] : itemToStyle())
        if (!ownFields.contains(shorthand) && !out.contains(shorthand))
            out.emplace(shorthand, "style." + styleKey);
    return out;
}

std::string SpecAliases::snakeCase(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

bool SpecAliases::isWholeNumber(const JSON* value) {
    if (value == nullptr) return false;
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) && std::round(number) == number;
    }
    if (value->is_string())
        return wholeNumberText(
                   SpecNumberText::trimmedHorizontally(value->get_ref<const std::string&>()))
            .has_value();
    return false;
}

bool SpecAliases::containsEmoji(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) continue;
        if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return true;
        if (c >= 0x2000 && u_hasBinaryProperty(c, UCHAR_EMOJI)) return true;
    }
    return false;
}

void SpecAliases::renameFields(JSON& item, ItemKindName kind, const FieldNames& kindFields,
                               const FieldNames& ownFields, bool& changed) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    for (const auto& key : keys) {
        if (ownFields.contains(key)) continue;
        const auto camel = LenientText::camelCase(key);
        if (camel == key || !kindFields.contains(camel) || has(item, camel)) continue;
        move(item, key, camel);
        changed = true;
    }

    for (const auto& field : kindFields) {
        if (has(item, field)) continue;
        const auto& stampSpellings = synonyms("stamp", kind);
        for (const auto& spelling : synonyms(field, kind)) {
            if (ownFields.contains(spelling)) continue;
            const JSON* value = member(item, spelling);
            if (value == nullptr) continue;
            if (itemToStyle().contains(spelling) && !isKindSpecific(kind, field, spelling))
                continue;
            if (field == "endHead" && !value->is_string()) continue;
            if (field == "number" && !isWholeNumber(value)) continue;
            if (field == "emoji") {
                if (!value->is_string() || has(item, "stamp")) continue;
                if (std::any_of(stampSpellings.begin(), stampSpellings.end(),
                                [&](const std::string& name) { return has(item, name); }))
                    continue;
                const auto& text = value->get_ref<const std::string&>();
                if (!containsEmoji(text) && !stampNamed(text)) continue;
            }
            move(item, spelling, field);
            changed = true;
            break;
        }
    }
}

void SpecAliases::flattenGeometry(JSON& item, const FieldNames& kindFields, bool& changed) {
    if (!has(item, "x") || !has(item, "y")) return;
    const JSON* width = member(item, "width");
    if (width == nullptr) width = member(item, "w");
    const JSON* height = member(item, "height");
    if (height == nullptr) height = member(item, "h");

    std::optional<std::string_view> target;
    if (kindFields.contains("rect"))
        target = "rect";
    else if (kindFields.contains("source"))
        target = "source";
    if (target && !has(item, *target) && width != nullptr && height != nullptr) {
        JSON rect = JSON::array({item["x"], item["y"], *width, *height});
        for (const char* key : {"x", "y", "width", "height", "w", "h"}) item.erase(key);
        item[std::string(*target)] = std::move(rect);
        changed = true;
        return;
    }
    if (kindFields.contains("at") && !has(item, "at") && width == nullptr && height == nullptr) {
        JSON at = JSON::array({item["x"], item["y"]});
        item.erase("x");
        item.erase("y");
        item["at"] = std::move(at);
        changed = true;
    }
}

void SpecAliases::itemAnchor(JSON& item, ItemKindName kind, const std::set<std::string>& given,
                             std::string_view path, bool& changed) {
    if (!has(item, "anchor")) return;
    const auto placement = anchorPlacement(kind);
    if (!placement) return;

    for (const auto clash : placement->clashes) {
        if (!has(item, clash)) continue;
        std::string shown(clash);
        if (!given.contains(shown)) {
            const auto aliases = fieldAliases(kind);
            const auto written = std::find_if(given.begin(), given.end(), [&](const auto& key) {
                const auto alias = aliases.find(key);
                return alias != aliases.end() && alias->second == clash;
            });
            if (written != given.end())
                shown = *written;
            else if (given.contains("x"))
                shown = "x', 'y";
        }
        const auto note = shown == clash ? std::string() : fmt::format(" (read as '{}')", clash);
        throw VornError(VornError::Code::invalidArgument,
                        fmt::format("invalid annotation input: at {}: both 'anchor' and "
                                    "'{}'{} give the {}'s {}; give one: an item-level 'anchor' "
                                    "or '{}': {{\"anchor\": {{...}}}}",
                                    path, shown, note, kind.rawValue(),
                                    clash == "points" ? "shape" : "position", placement->field));
    }

    JSON anchor = std::move(item["anchor"]);
    item.erase("anchor");
    std::vector<std::string_view> details;
    for (const char* key : {"match", "occurrence"})
        if (has(item, key)) details.emplace_back(key);
    if (!details.empty() && (anchor.is_string() || anchor.is_object())) {
        if (anchor.is_string()) anchor = JSON{{"ocr", std::move(anchor)}};
        for (const auto key : details)
            if (!has(anchor, key)) {
                anchor[std::string(key)] = std::move(item[std::string(key)]);
                item.erase(std::string(key));
            }
    }
    JSON placed = JSON::object();
    placed["anchor"] = std::move(anchor);
    for (const auto extra : placement->extras) {
        if (!has(item, extra)) continue;
        placed[std::string(extra)] = std::move(item[std::string(extra)]);
        item.erase(std::string(extra));
    }
    item[std::string(placement->field)] = std::move(placed);
    changed = true;
}

void SpecAliases::stepNumber(JSON& item, bool& changed) {
    const JSON* number = member(item, "number");
    if (number == nullptr || !number->is_string()) return;
    const auto value =
        wholeNumberText(SpecNumberText::trimmedHorizontally(number->get_ref<const std::string&>()));
    if (!value) return;
    item["number"] = *value;
    changed = true;
}

void SpecAliases::stampSymbol(JSON& item, bool& changed) {
    const auto isRecognised = [](const JSON& value) {
        return value.is_string() && stampNamed(value.get_ref<const std::string&>()).has_value();
    };
    const auto holdsEmoji = [](const JSON& value) {
        return value.is_string() && containsEmoji(value.get_ref<const std::string&>());
    };

    if (!has(item, "stamp") && !has(item, "emoji")) {
        if (const JSON* name = member(item, "name"); name != nullptr && name->is_string()) {
            if (isRecognised(*name)) {
                move(item, "name", "stamp");
                changed = true;
            } else if (holdsEmoji(*name)) {
                move(item, "name", "emoji");
                changed = true;
            }
        }
    }
    if (const JSON* stamp = member(item, "stamp"); !has(item, "emoji") && stamp != nullptr &&
                                                   stamp->is_string() && !isRecognised(*stamp) &&
                                                   holdsEmoji(*stamp)) {
        move(item, "stamp", "emoji");
        changed = true;
        return;
    }
    if (const JSON* emoji = member(item, "emoji");
        !has(item, "stamp") && emoji != nullptr && emoji->is_string() && !holdsEmoji(*emoji)) {
        if (const auto name = stampNamed(emoji->get_ref<const std::string&>())) {
            item.erase("emoji");
            item["stamp"] = std::string(rawValue(*name));
            changed = true;
        }
    }
}

SpecAliases::JSON SpecAliases::normalizeStyle(JSON style, bool& changed) {
    for (const auto& [alias, canonical] : inStyle()) {
        if (!has(style, alias)) continue;
        if (has(style, canonical))
            style.erase(alias);
        else
            move(style, alias, canonical);
        changed = true;
    }
    for (const char* key : {"size", "opacity", "stroke"}) {
        const JSON* value = member(style, key);
        if (value == nullptr || !value->is_string()) continue;
        const auto number = SpecNumberText::readFinite(
            SpecNumberText::trimmedHorizontally(value->get_ref<const std::string&>()));
        if (!number) continue;
        style[key] = *number;
        changed = true;
    }
    return style;
}

void SpecAliases::calloutAutoAt(JSON& item, std::string_view path, bool& changed) {
    const JSON* at = member(item, "at");
    if (at == nullptr || !at->is_string() ||
        LenientText::normalize(at->get_ref<const std::string&>()) != "auto")
        return;

    std::optional<JSON> anchor;
    const JSON* tail = member(item, "tail");
    if (tail != nullptr && tail->is_string()) {
        if (!SpecNumberText::read(tail->get_ref<const std::string&>()))
            anchor = JSON{{"ocr", *tail}};
    } else if (tail != nullptr && tail->is_object()) {
        if (const JSON* given = member(*tail, "anchor")) {
            anchor = given->is_string() ? JSON{{"ocr", *given}} : *given;
        } else if (has(*tail, "ocr") || has(*tail, "ax") || has(*tail, "point")) {
            JSON kept = JSON::object();
            for (const char* key : {"ocr", "match", "occurrence", "ax", "point"})
                if (const JSON* value = member(*tail, key)) kept[key] = *value;
            anchor = std::move(kept);
        }
    }
    if (!anchor)
        throw VornError(VornError::Code::invalidArgument,
                        fmt::format("invalid annotation input: at {}.at: \"auto\" places the "
                                    "bubble beside what its tail points at, so it needs an "
                                    "anchored tail (\"tail\": {{\"anchor\": {{\"ocr\": "
                                    "\"Save\"}}}}); otherwise give 'at' as [x, y] pixels (the "
                                    "bubble's top-left corner)",
                                    path));
    JSON placed = JSON::object();
    placed["anchor"] = std::move(*anchor);
    placed["edge"] = "auto";
    item["at"] = std::move(placed);
    changed = true;
}

bool SpecAliases::themeMeansStyle(const JSON& value) {
    if (value.is_object()) return true;
    if (!value.is_string()) return false;
    return StyleLibrary::builtIn().canonicalName(value.get_ref<const std::string&>()).has_value();
}

} // namespace vorn
