#include "VornVision/Text/LogicalLines.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::LogicalLines {

namespace {

// The separator between two neighbours of one row, or none when they do not belong together.
std::optional<std::string_view> separator(const PixelRect& before, const PixelRect& next) {
    if (before.height <= 0 || next.height <= 0) return std::nullopt;
    const double taller = std::max(before.height, next.height);
    const double shorter = std::min(before.height, next.height);
    if (taller > 1.5 * shorter) return std::nullopt;
    const double centreDistance =
        std::abs((before.y + before.height * 0.5) - (next.y + next.height * 0.5));
    if (centreDistance > 0.3 * taller) return std::nullopt;
    const double gap = next.x - (before.x + before.width);
    if (!(gap > -0.5 * taller && gap < 1.2 * taller)) return std::nullopt;
    return gap < 0.3 * taller ? std::string_view() : std::string_view(" ");
}

} // namespace

std::vector<LogicalLine> logicalLines(const std::vector<RecognizedText>& lines) {
    std::vector<LogicalLine> result;
    for (const auto& row : TextLayout::rows(lines)) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const auto index = row[i];
            const auto between =
                i > 0 ? separator(lines[row[i - 1]].boundingBox, lines[index].boundingBox)
                      : std::nullopt;
            if (!between) {
                result.push_back({{index}, {0}, lines[index].string});
                continue;
            }
            auto& current = result.back();
            current.string += *between;
            current.members.push_back(index);
            current.starts.push_back(static_cast<std::int64_t>(graphemeCount(current.string)));
            current.string += lines[index].string;
        }
    }
    return result;
}

std::vector<Piece> pieces(const CharacterRange& range, const LogicalLine& line,
                          const std::vector<RecognizedText>& lines) {
    std::vector<Piece> result;
    for (std::size_t m = 0; m < line.members.size() && m < line.starts.size(); ++m) {
        const auto index = line.members[m];
        if (index >= lines.size()) continue;
        const auto start = line.starts[m];
        const auto end = start + static_cast<std::int64_t>(graphemeCount(lines[index].string));
        const auto lower = std::max(start, range.lowerBound);
        const auto upper = std::min(end, range.upperBound);
        if (upper - lower < 1) continue;
        result.push_back({index, {lower - start, upper - start}});
    }
    return result;
}

} // namespace vorn::LogicalLines
