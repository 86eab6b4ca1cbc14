#pragma once

#include <string>
#include <string_view>

namespace vorn::SegmentText {

// Recognised lines carry stray spaces and tabs at their ends, never meaningful line breaks.
inline std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace vorn::SegmentText
