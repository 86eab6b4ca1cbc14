#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// A built-in vector symbol of the stamp library. The declaration order is the order of
// allItemStampNames, of every list of names in messages and of the editor's picker.
enum class ItemStampName : std::uint8_t {
    checkmark,
    cross,
    question,
    exclamation,
    star,
    heart,
    thumbsUp,
    thumbsDown,
    warning,
    info,
    pointer,
};

inline constexpr std::array<ItemStampName, 11> allItemStampNames{
    ItemStampName::checkmark,   ItemStampName::cross,      ItemStampName::question,
    ItemStampName::exclamation, ItemStampName::star,       ItemStampName::heart,
    ItemStampName::thumbsUp,    ItemStampName::thumbsDown, ItemStampName::warning,
    ItemStampName::info,        ItemStampName::pointer};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also use any alias of stampNameSynonyms() ("tick", "+1", "-1", "Mouse Pointer").
template <>
struct LenientEnumTraits<ItemStampName> {
    static constexpr std::string_view typeName = "stamp name";
    static constexpr RawValueTable<ItemStampName, 11> rawValues{{
        {ItemStampName::checkmark, "checkmark"},
        {ItemStampName::cross, "cross"},
        {ItemStampName::question, "question"},
        {ItemStampName::exclamation, "exclamation"},
        {ItemStampName::star, "star"},
        {ItemStampName::heart, "heart"},
        {ItemStampName::thumbsUp, "thumbs-up"},
        {ItemStampName::thumbsDown, "thumbs-down"},
        {ItemStampName::warning, "warning"},
        {ItemStampName::info, "info"},
        {ItemStampName::pointer, "pointer"},
    }};
    static std::optional<ItemStampName> lenientValue(std::string_view normalized);
    // "-1" loses its sign when normalised, so the alias table is also asked with the text as
    // written.
    static std::optional<ItemStampName> lenientValueAsWritten(std::string_view trimmed);
};

inline std::string_view rawValue(ItemStampName name) {
    return LenientStringEnum<ItemStampName>::rawValue(name);
}
// The name whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<ItemStampName> stampNameFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<ItemStampName>::rawValues, rawValue);
}

// The colour an untinted library stamp is drawn in; all are opaque.
RGBAColor naturalColor(ItemStampName name);

// The aliases of the stamp names, keyed by their normalised spelling ("-1" excepted).
const std::map<std::string, ItemStampName, std::less<>>& stampNameSynonyms();

// The name a loosely written text stands for: an exact raw value; else a text that normalises
// to one ("thumbsUp", "Thumbs Up"); else an alias, normalised or as written; else nothing.
std::optional<ItemStampName> stampNamed(std::string_view text);

} // namespace vorn
