#pragma once

#include <string>
#include <string_view>

namespace vorn {

// Tolerant comparison of recognised text with expected text: look-alikes folded, curly quotes
// made straight, whitespace runs made one space. Letter case still counts. Safe from any thread.
namespace OCRTextMatch {

// Folded, with straight quotes, split at whitespace and joined with single spaces; so no
// leading or trailing whitespace remains and whitespace alone becomes empty.
std::string normalized(std::string_view text);

// Whether the normalised needle occurs in the normalised haystack, canonically equivalent
// sequences counting as equal and only whole characters matching. An empty needle (after
// normalising) never matches.
bool contains(std::string_view haystack, std::string_view needle);

} // namespace OCRTextMatch

} // namespace vorn
