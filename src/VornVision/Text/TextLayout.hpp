#pragma once

#include "VornVision/Text/RecognizedText.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Rows, reading order and plain text of recognised lines. Recognisers hand lines back in no
// useful order, and one visual row often comes back as several lines; these put them in the
// order a reader takes them. Pure functions: safe from any thread.
namespace TextLayout {

// Rows from top to bottom, each a list of line indices from left to right. A line joins the
// row before it when it overlaps that row vertically by at least half the smaller height.
std::vector<std::vector<std::size_t>> rows(const std::vector<RecognizedText>& lines);

// The lines row after row, each row left to right.
std::vector<RecognizedText> readingOrder(const std::vector<RecognizedText>& lines);
// The same order as indices: every index exactly once.
std::vector<std::size_t> readingOrderIndices(const std::vector<RecognizedText>& lines);

// One text keeping the screen's shape: rows become lines, wide gaps tabs, and a change of text
// size or a large vertical gap a blank line. Empty for no lines.
std::string fullText(const std::vector<RecognizedText>& lines);

// fullText, or with keepsLineBreaks false its unwrapped form.
std::string text(const std::vector<RecognizedText>& lines, bool keepsLineBreaks);

// Hard-wrapped lines joined into paragraphs (one line feed between paragraphs), repairing
// words hyphenated at a line end ("exam-" + "ple" → "example").
std::string unwrapped(std::string_view text);

// Nothing for an empty list; the mean of the middle two for an even count.
std::optional<double> median(std::vector<double> values);

} // namespace TextLayout

} // namespace vorn
