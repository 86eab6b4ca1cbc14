#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Text/FontDescription.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

class GraphicsContext;

enum class TextAlignment { left, center, right, justified };

// Where lines may break when the text is wider than the layout: between words, breaking
// inside a word only when it does not fit on a line by itself (word), or between any two
// characters (character).
enum class TextWrap { word, character };

// Where text that does not fit is cut and replaced by "…": none (it is not cut; lines beyond
// `maximumLines` are dropped), or at the end, the middle or the start of the (last) line.
enum class TextTruncation { none, end, middle, start };

struct ParagraphStyle {
    FontDescription font;
    TextAlignment alignment = TextAlignment::left;
    TextWrap wrap = TextWrap::word;
    // The width lines wrap to, in user units; none: lines break only at line breaks.
    std::optional<double> width;
    // 0: each line as high as the font says; above 0: that multiple of the font's line height.
    double lineHeightMultiple = 0;
    // Extra space between lines, in user units.
    double lineSpacing = 0;
    // 0: no limit. With a limit, lines beyond it are dropped, and with truncation the last
    // line kept ends in "…" (a single line with truncation but no width is never cut).
    int maximumLines = 0;
    TextTruncation truncation = TextTruncation::none;

    bool operator==(const ParagraphStyle&) const = default;
};

// One laid-out line. Rectangles are in the layout's coordinates (origin at its top-left).
struct TextLine {
    Rect bounds;            // the line's logical box: its width and the full line height
    Rect inkBounds;         // the glyphs' drawn outlines; zero size for a line without ink
    double baseline;        // y of the line's baseline
    std::size_t startIndex; // byte offset of the line's first character in the text
    std::size_t length;     // bytes of text on the line
};

// A paragraph of text laid out in one font. An immutable value once made: copy it and use it
// on any thread. Drawing lays the text out again with the drawing thread's fonts, which gives
// the same lines (the layout is deterministic for a given configuration).
class TextLayout {
public:
    TextLayout(std::string text, ParagraphStyle style);

    const std::string& text() const;
    const ParagraphStyle& style() const;

    // The laid-out size: the widest line's logical width and the height of all lines kept.
    // With a width, lines are aligned within that width, so a line may start right of 0.
    Size size() const;
    const std::vector<TextLine>& lines() const;
    int lineCount() const { return static_cast<int>(lines().size()); }
    // The union of the lines' ink; none when nothing is visible (empty or only spaces).
    std::optional<Rect> inkBounds() const;
    // True when truncation or the line limit left out part of the text.
    bool isTruncated() const;
    // The family the text's first character is drawn with.
    const std::string& resolvedFamily() const;

    // Draws the text with its layout's top-left corner at `origin` (user space) in `color`,
    // through the context's state (transform, clip, alpha, shadow…).
    void draw(GraphicsContext& context, Point origin, Color color) const;

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
};

// The size of a single line of text (line breaks still start new lines), with the font's
// ascent and descent.
struct TextMeasurement {
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;
};
TextMeasurement measureText(const std::string& text, const FontDescription& font);

} // namespace vorn::platform
