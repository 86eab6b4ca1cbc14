#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TextDiffResult {
    struct Line {
        std::string text; // as recognised, not normalised
        PixelRect rect;   // in its own picture

        bool operator==(const Line&) const = default;
    };

    struct Change {
        std::string before;
        std::string after;
        PixelRect rect;       // the after line's box: where the text is now
        PixelRect beforeRect; // the before line's box

        bool operator==(const Change&) const = default;
    };

    // Each list ordered top to bottom, then left to right.
    std::vector<Line> added;
    std::vector<Line> removed;
    std::vector<Change> changed;

    bool isEmpty() const { return added.empty() && removed.empty() && changed.empty(); }
    bool operator==(const TextDiffResult&) const = default;
};

// Compares the recognised lines of a before and an after picture: lines that read the same at
// about the same place are unchanged, lines at about the same place that read differently are
// changes, the rest were added or removed. Texts are compared with look-alike characters
// folded and white space collapsed, so recognition noise of that kind is no change. Pure
// functions; any thread may call them.
namespace TextDiff {

// The least intersection over union at which two lines are at the same place.
inline constexpr double pairingIoU = 0.3;

// Lines whose box overlaps a rectangle of `dropping`, or whose text is only white space, take
// no part.
TextDiffResult compare(const std::vector<RecognizedText>& before,
                       const std::vector<RecognizedText>& after,
                       const std::vector<PixelRect>& dropping = {});

// The text, in reading order, of the lines with at least a third of their box inside the
// rectangle; nothing when there are none.
std::optional<std::string> text(const PixelRect& rect, const std::vector<RecognizedText>& lines);

// Look-alikes folded, white space runs made one space, the ends trimmed; case is kept.
std::string normalized(std::string_view text);

} // namespace TextDiff

} // namespace vorn
