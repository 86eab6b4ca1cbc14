#pragma once

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/Text/TextLayout.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::testing {

// A band of a rendered screen: its background and the text drawn on it, one row per line.
struct Band {
    platform::Color background;
    platform::Color ink;
    double fontSize;
    std::vector<std::string> lines;
};

// Draws the bands one below the other into a width-wide picture and returns it; the text
// starts 24 pixels in, each line 1.6 font sizes below the one before.
inline platform::Image renderBands(int width, const std::vector<Band>& bands,
                                   int minimumHeight = 0) {
    double height = 0;
    for (const auto& band : bands) height += 24 + band.lines.size() * band.fontSize * 1.6 + 24;
    platform::GraphicsContext context(width, std::max(minimumHeight, static_cast<int>(height)));
    context.setFillColor(platform::Color::grey(1));
    context.fillRect(
        {0, 0, static_cast<double>(width), static_cast<double>(context.makeImage().height())});
    double y = 0;
    for (const auto& band : bands) {
        const double bandHeight = 24 + band.lines.size() * band.fontSize * 1.6 + 24;
        context.setFillColor(band.background);
        context.fillRect({0, y, static_cast<double>(width), bandHeight});
        double lineY = y + 24;
        for (const auto& text : band.lines) {
            platform::ParagraphStyle style;
            style.font.size = band.fontSize;
            platform::TextLayout(text, style).draw(context, {24, lineY}, band.ink);
            lineY += band.fontSize * 1.6;
        }
        y += bandHeight;
    }
    return context.makeImage();
}

inline std::string joinedLines(const std::vector<Band>& bands) {
    std::string out;
    for (const auto& band : bands)
        for (const auto& line : band.lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

// A rectangle of a rendered screen with its own background and lines, for layouts of several
// columns such as a sidebar beside a document.
struct Panel {
    platform::Rect frame;
    Band band;
};

// Draws the panels in order onto a white width × height picture, each band's text starting 24
// pixels inside its panel.
inline platform::Image renderPanels(int width, int height, const std::vector<Panel>& panels) {
    platform::GraphicsContext context(width, height);
    context.setFillColor(platform::Color::grey(1));
    context.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
    for (const auto& panel : panels) {
        context.setFillColor(panel.band.background);
        context.fillRect(panel.frame);
        double lineY = panel.frame.y + 24;
        for (const auto& text : panel.band.lines) {
            platform::ParagraphStyle style;
            style.font.size = panel.band.fontSize;
            platform::TextLayout(text, style)
                .draw(context, {panel.frame.x + 24, lineY}, panel.band.ink);
            lineY += panel.band.fontSize * 1.6;
        }
    }
    return context.makeImage();
}

inline std::string joinedLines(const std::vector<Panel>& panels) {
    std::vector<Band> bands;
    for (const auto& panel : panels) bands.push_back(panel.band);
    return joinedLines(bands);
}

// Whitespace runs become one space, so only the characters count.
inline std::string squeezed(const std::string& text) {
    std::istringstream words(text);
    std::string word, out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// Edit distance over bytes divided by the expected length (the texts here are ASCII).
inline double characterErrorRate(const std::string& expectedText,
                                 const std::string& recognizedText) {
    const auto expected = squeezed(expectedText);
    const auto got = squeezed(recognizedText);
    std::vector<std::size_t> previous(got.size() + 1), current(got.size() + 1);
    for (std::size_t j = 0; j <= got.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= got.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (expected[i - 1] == got[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return expected.empty()
               ? 0
               : static_cast<double>(previous[got.size()]) / static_cast<double>(expected.size());
}

// Errors of the recognised characters counted without regard to order, so that columns read in
// another order than written cost nothing: each character missing or in excess counts, a wrong
// character once (as missing and excess together), divided by the expected count. Whitespace
// is left out.
inline double orderFreeCharacterError(const std::string& expectedText,
                                      const std::string& recognizedText) {
    std::map<char, long> balance;
    long expected = 0;
    for (const char c : expectedText)
        if (!std::isspace(static_cast<unsigned char>(c))) {
            ++balance[c];
            ++expected;
        }
    for (const char c : recognizedText)
        if (!std::isspace(static_cast<unsigned char>(c))) --balance[c];
    long missing = 0, excess = 0;
    for (const auto& [c, count] : balance) (count > 0 ? missing : excess) += std::labs(count);
    return expected == 0 ? 0 : static_cast<double>(std::max(missing, excess)) / expected;
}

} // namespace vorn::testing
