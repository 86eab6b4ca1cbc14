#pragma once

#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// Fragments of one row that lie side by side, joined back into the text a reader sees ("Sign"
// and "in" of one button become "Sign in"). Pure functions: safe from any thread.
namespace LogicalLines {

struct LogicalLine {
    std::vector<std::size_t> members; // indices into the recognised lines, in the order joined
    std::vector<std::int64_t> starts; // where each member's text begins in `string`, in characters
    std::string string;

    bool operator==(const LogicalLine&) const = default;
};

// Every line once, row by row and left to right. A line joins the logical line of the line
// before it in its row when both have height, the taller is at most 1.5 times the shorter, their
// centres differ by at most 0.3 of the taller and the gap lies between −0.5 and 1.2 heights of
// the taller; the texts meet with nothing between them under 0.3 heights, else one space.
std::vector<LogicalLine> logicalLines(const std::vector<RecognizedText>& lines);

struct Piece {
    std::size_t lineIndex;
    CharacterRange range; // within that line's own text

    bool operator==(const Piece&) const = default;
};

// The overlap of a range of the joined text with each member, in member order; members that do
// not overlap in at least one character are left out.
std::vector<Piece> pieces(const CharacterRange& range, const LogicalLine& line,
                          const std::vector<RecognizedText>& lines);

} // namespace LogicalLines

} // namespace vorn
