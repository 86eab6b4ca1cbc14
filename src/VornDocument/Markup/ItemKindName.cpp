#include "VornDocument/Markup/ItemKindName.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

namespace {

// One table for both directions: a kind cannot be written but not read.
constexpr RawValueTable<ItemKindName::Case, 19> kindRawValues{{
    {ItemKindName::arrow, "arrow"},
    {ItemKindName::line, "line"},
    {ItemKindName::rectangle, "rectangle"},
    {ItemKindName::ellipse, "ellipse"},
    {ItemKindName::text, "text"},
    {ItemKindName::callout, "callout"},
    {ItemKindName::step, "step"},
    {ItemKindName::highlighter, "highlighter"},
    {ItemKindName::pen, "pen"},
    {ItemKindName::blur, "blur"},
    {ItemKindName::pixelate, "pixelate"},
    {ItemKindName::redact, "redact"},
    {ItemKindName::spotlight, "spotlight"},
    {ItemKindName::magnifier, "magnifier"},
    {ItemKindName::image, "image"},
    {ItemKindName::stamp, "stamp"},
    {ItemKindName::star, "star"},
    {ItemKindName::polygon, "polygon"},
    {ItemKindName::fill, "fill"},
}};

} // namespace

std::optional<ItemKindName> ItemKindName::fromRawValue(std::string_view rawValue) {
    const auto found = caseFromRawValue(kindRawValues, rawValue);
    if (!found) return std::nullopt;
    return ItemKindName(*found);
}

std::string_view ItemKindName::rawValue() const { return rawValueIn(kindRawValues, m_case); }

nlohmann::ordered_json ItemKindName::toJSON() const { return std::string(rawValue()); }

ItemKindName ItemKindName::fromJSON(const JSONReader& in) { return in.asEnum(kindRawValues); }

} // namespace vorn
