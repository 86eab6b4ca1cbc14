#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// The shape of a mark the renderer places by itself: a rectangle or a circle.
struct MarkShape {
    struct Circle {
        PixelPoint center;
        double radius = 0;
        bool operator==(const Circle&) const = default;
    };

    std::variant<PixelRect, Circle> shape;

    static MarkShape rect(const PixelRect& rect) { return {rect}; }
    static MarkShape circle(PixelPoint center, double radius) { return {Circle{center, radius}}; }

    PixelRect boundingRect() const;
    bool operator==(const MarkShape&) const = default;
};

// One line of text known to a render, with its recognised text when there is one.
struct TextLine {
    PixelRect frame;
    std::optional<std::string> label;
    bool operator==(const TextLine&) const = default;
};

struct PlacedMark {
    std::string itemID;
    std::string kind; // "step", "callout" or "text"
    MarkShape shape;
    bool operator==(const PlacedMark&) const = default;
};

// Keeps self-placed markup (step badges, callout bubbles, text pills) off the text of the
// picture and off each other: remembers the marks placed so far in one render, tells whether
// a shape would cover something, and says what in words. Overlaps of up to 2 pixels pass.
// Belongs to one render session and so to one thread.
class CoverCheck {
public:
    CoverCheck() = default;
    CoverCheck(std::vector<TextLine> textLines, std::vector<PixelRect> redactedAreas);

    const std::vector<TextLine>& textLines() const { return m_textLines; }
    const std::vector<PixelRect>& redactedAreas() const { return m_redactedAreas; }
    const std::vector<PlacedMark>& placedMarks() const { return m_placedMarks; }

    // The item being laid out, and whether it counts as an obstacle for later ones.
    std::optional<std::string> currentItemID;
    bool currentItemIsObstacle = false;

    // Records the shape for the current item when it is an obstacle and the shape is finite.
    void placeMark(const MarkShape& shape, const std::string& kind);
    bool isClear(const MarkShape& shape, const std::vector<PixelRect>& excludingText,
                 const std::vector<PixelRect>& extra) const;
    // What the shape covers: text lines first, then placed marks, each in words.
    std::vector<std::string> covered(const MarkShape& shape,
                                     const std::vector<PixelRect>& excludingText) const;
    // The obstacles for a clear-spot search.
    std::vector<PixelRect> coverObstacles(const std::vector<PixelRect>& excludingText,
                                          const std::vector<PixelRect>& extra) const;
    std::string describe(const TextLine& line) const;

    // "a", "a and b", or "a, b and 3 more".
    static std::string list(const std::vector<std::string>& items);

private:
    std::vector<TextLine> m_textLines;
    std::vector<PixelRect> m_redactedAreas;
    std::vector<PlacedMark> m_placedMarks;
};

} // namespace vorn
