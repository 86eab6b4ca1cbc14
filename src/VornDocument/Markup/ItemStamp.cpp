#include "VornDocument/Markup/ItemStamp.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace vorn {

namespace {

bool holds(const JSONReader& in, std::string_view key) { return in.json().contains(key); }

std::string symbolFault() {
    std::vector<std::string_view> names;
    for (const auto name : allItemStampNames) names.push_back(rawValue(name));
    return fmt::format("a stamp takes exactly one of 'stamp' (one of {}) or 'emoji'",
                       fmt::join(names, ", "));
}

ItemStamp::Symbol decodeSymbol(const JSONReader& in) {
    const bool hasStamp = holds(in, "stamp");
    const bool hasEmoji = holds(in, "emoji");
    if (hasStamp == hasEmoji) in.failHere(symbolFault());
    if (hasStamp) return in.required<ItemStampName>("stamp");
    return ItemStamp::Emoji{in.required<std::string>("emoji")};
}

ItemStamp::Placement decodePlacement(const JSONReader& in) {
    const bool hasAt = holds(in, "at");
    const bool hasRect = holds(in, "rect");
    if (hasAt == hasRect)
        in.failHere("a stamp takes exactly one of 'at' (its center, with an optional 'size') or "
                    "'rect'");
    if (hasAt) return in.required<Position>("at");
    return in.required<Region>("rect");
}

} // namespace

std::optional<RGBAColor> ItemStamp::tint(const std::optional<Style>& style) const {
    const auto* name = std::get_if<ItemStampName>(&symbol);
    if (name == nullptr) return std::nullopt;
    if (style && style->color) return *style->color;
    return naturalColor(*name);
}

const FieldNames& ItemStamp::fieldNames() {
    static const FieldNames names{"stamp", "emoji", "at", "rect", "size", "rotation"};
    return names;
}

nlohmann::ordered_json ItemStamp::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const auto* name = std::get_if<ItemStampName>(&symbol)) {
        out["stamp"] = std::string(rawValue(*name));
    } else {
        out["emoji"] = std::get<Emoji>(symbol).text;
    }
    if (const auto* at = std::get_if<Position>(&placement)) {
        out["at"] = at->toJSON();
    } else {
        out["rect"] = std::get<Region>(placement).toJSON();
    }
    if (size) out["size"] = encodeFiniteNumber(*size, "size");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemStamp ItemStamp::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    auto symbol = decodeSymbol(in);
    auto placement = decodePlacement(in);
    const auto size = in.optional<double>("size");
    const auto rotation = in.optional<double>("rotation").value_or(0);
    return {std::move(symbol), std::move(placement), size, rotation};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemStamp>::operator()(const vorn::ItemStamp& stamp) const noexcept {
    std::size_t seed = stamp.symbol.index();
    if (const auto* name = std::get_if<vorn::ItemStampName>(&stamp.symbol)) {
        vorn::hashCombine(seed, std::hash<vorn::ItemStampName>{}(*name));
    } else {
        vorn::hashCombine(
            seed, std::hash<std::string>{}(std::get<vorn::ItemStamp::Emoji>(stamp.symbol).text));
    }
    vorn::hashCombine(seed, stamp.placement.index());
    if (const auto* at = std::get_if<vorn::Position>(&stamp.placement)) {
        vorn::hashCombine(seed, std::hash<vorn::Position>{}(*at));
    } else {
        vorn::hashCombine(seed, std::hash<vorn::Region>{}(std::get<vorn::Region>(stamp.placement)));
    }
    vorn::hashCombine(seed, stamp.size ? vorn::hashDouble(*stamp.size) : 1);
    vorn::hashCombine(seed, vorn::hashDouble(stamp.rotation));
    return seed;
}
