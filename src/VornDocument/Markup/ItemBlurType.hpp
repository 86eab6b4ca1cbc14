#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// How a blur item is made: a Gaussian blur for looks, or a secure one that pixelates, blurs
// and adds noise so that no deblurring brings the covered pixels back.
enum class ItemBlurType : std::uint8_t { smooth, secure };

inline constexpr std::array<ItemBlurType, 2> allItemBlurTypes{ItemBlurType::smooth,
                                                              ItemBlurType::secure};

inline constexpr RawValueTable<ItemBlurType, 2> itemBlurTypeRawValues{{
    {ItemBlurType::smooth, "smooth"},
    {ItemBlurType::secure, "secure"},
}};

inline std::string_view rawValue(ItemBlurType type) {
    return rawValueIn(itemBlurTypeRawValues, type);
}
// The type whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<ItemBlurType> blurTypeFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(itemBlurTypeRawValues, rawValue);
}

// The type that a loosely written text asks for ("Private", "gaussian"), or nothing. Spaces,
// tabs and other space separators around it are ignored and case does not matter; line breaks,
// inner blanks, hyphens and underscores are compared as written.
std::optional<ItemBlurType> blurTypeFromLenientText(std::string_view text);

} // namespace vorn
