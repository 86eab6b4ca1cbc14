#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Where searchable text is cut into one-character tokens: scripts written without spaces
// between words (Chinese, Japanese kana, Thai, Lao, Khmer, Myanmar) and symbols such as emoji.
// A search for any run of them then becomes a phrase of single characters that finds the run
// inside longer text. Shared by the full-text tokenizer and the query compiler, so both cut
// alike. Pure functions over UTF-8; any thread.
namespace ScriptSegmentation {

// True for a scalar value in one of those scripts' ranges, or of general category So.
bool isSegmented(char32_t scalar);

// True when any scalar value is segmented, or is a text or emoji variation selector
// (U+FE0E, U+FE0F), which segmenting removes.
bool needsSegmenting(std::string_view text);

// The text itself when it needs no segmenting (the empty text gives one empty segment).
// Otherwise, per user-perceived character with its variation selectors removed: a character
// whose first scalar value is segmented stands alone, the others join runs between them; a
// character that was nothing but variation selectors is dropped. Only the first scalar value
// decides, so marks and emoji modifiers stay with their base.
std::vector<std::string> segments(std::string_view text);

} // namespace ScriptSegmentation

} // namespace vorn
