#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// The head drawn at one end of an arrow item.
enum class ItemArrowHead : std::uint8_t { none, open, filled, dot, bar };

inline constexpr std::array<ItemArrowHead, 5> allItemArrowHeads{
    ItemArrowHead::none, ItemArrowHead::open, ItemArrowHead::filled, ItemArrowHead::dot,
    ItemArrowHead::bar};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also say "chevron", "solid" or "tee".
template <>
struct LenientEnumTraits<ItemArrowHead> {
    static constexpr std::string_view typeName = "arrow head";
    static constexpr RawValueTable<ItemArrowHead, 5> rawValues{{
        {ItemArrowHead::none, "none"},
        {ItemArrowHead::open, "open"},
        {ItemArrowHead::filled, "filled"},
        {ItemArrowHead::dot, "dot"},
        {ItemArrowHead::bar, "bar"},
    }};
    static std::optional<ItemArrowHead> lenientValue(std::string_view normalized);
};

inline std::string_view rawValue(ItemArrowHead head) {
    return LenientStringEnum<ItemArrowHead>::rawValue(head);
}
// The head whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<ItemArrowHead> arrowHeadFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<ItemArrowHead>::rawValues, rawValue);
}

} // namespace vorn
