#include "VornDocument/Markup/Item.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Markup/SpecAliases.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <unicode/unistr.h>

#include <vector>

namespace vorn {

namespace {

std::string knownTypes() {
    std::vector<std::string_view> names;
    for (const auto name : ItemKindName::allCases) names.push_back(name.rawValue());
    return fmt::format("{}", fmt::join(names, ", "));
}

// Surrounding blanks are not trimmed: " box" is no spelling of a kind, even leniently.
std::optional<ItemKindName> kindNamed(std::string_view type, bool lenient) {
    if (auto exact = ItemKindName::fromRawValue(type)) return exact;
    if (!lenient) return std::nullopt;
    const auto lower = rootLowerCased(type);
    const auto& aliases = ItemKind::nameAliases();
    if (const auto alias = aliases.find(lower); alias != aliases.end()) return alias->second;
    return ItemKindName::fromRawValue(lower);
}

// Style keys written at item level are pointed to their place inside "style".
const std::vector<std::string>& styleSuggestions() {
    static const std::vector<std::string> suggestions = [] {
        std::vector<std::string> out;
        for (const auto& field : Style::fieldNames()) out.push_back("style." + field);
        for (const auto& field : Style::strokeFieldSuggestions()) out.push_back("style." + field);
        return out;
    }();
    return suggestions;
}

} // namespace

const FieldNames& Item::commonFieldNames() {
    static const FieldNames names{"id", "type", "name", "hidden", "locked", "style"};
    return names;
}

bool Item::usesSchema4Fields() const {
    if (const auto* blur = kind.as<ItemBlur>())
        return blur->textOnly || blur->blurType == ItemBlurType::secure;
    return kind.isTextOnly();
}

nlohmann::ordered_json Item::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}, {"type", std::string(kind.name().rawValue())}};
    putIfPresent(out, "name", name);
    if (isHidden) out["hidden"] = true;
    if (isLocked) out["locked"] = true;
    putIfPresent(out, "style", style);
    // The payload's keys share the item's object and come after the envelope.
    out.update(kind.toJSON());
    return out;
}

Item Item::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    if (!in.json().contains("type"))
        in.failHere("every item needs a \"type\": one of " + knownTypes());
    const auto type = in.required<std::string>("type");
    const bool lenient = in.isLenient();
    const auto kindName = kindNamed(type, lenient);
    if (!kindName)
        in.fail("type", "unknown item type '" + type + "'; known types: " + knownTypes());

    FieldNames allowed = commonFieldNames();
    const auto& payloadFields = ItemKind::fieldNames(*kindName);
    allowed.insert(payloadFields.begin(), payloadFields.end());
    rejectUnknownKeys(
        in, allowed, "item type '" + std::string(kindName->rawValue()) + "'", styleSuggestions(),
        [kindName](std::string_view key) { return SpecAliases::hint(key, *kindName); });

    auto id =
        lenient ? in.optional<std::string>("id").value_or("") : in.required<std::string>("id");
    auto name = in.optional<std::string>("name");
    const auto hidden = in.optional<bool>("hidden").value_or(false);
    const auto locked = in.optional<bool>("locked").value_or(false);
    auto style = in.optional<Style>("style");
    auto kind = ItemKind::fromJSON(in, *kindName);
    return Item(std::move(id), std::move(kind), std::move(style), std::move(name), hidden, locked);
}

} // namespace vorn

std::size_t std::hash<vorn::Item>::operator()(const vorn::Item& item) const noexcept {
    std::size_t seed = std::hash<std::string>{}(item.id);
    vorn::hashCombine(seed, item.name ? std::hash<std::string>{}(*item.name) : 1);
    vorn::hashCombine(seed, vorn::hashValues(item.isHidden, item.isLocked));
    vorn::hashCombine(seed, item.style ? std::hash<vorn::Style>{}(*item.style) : 1);
    vorn::hashCombine(seed, std::hash<vorn::ItemKind>{}(item.kind));
    return seed;
}
