#pragma once

#include "VornVision/Text/RecognizedText.hpp"

#include <string>
#include <vector>

namespace vorn::test {

inline RecognizedText line(std::string text, double x, double y, double width, double height) {
    return {.string = std::move(text),
            .confidence = 0.9,
            .boundingBox = {x, y, width, height},
            .words = {}};
}

// A page laid out top to bottom the way a reader sees it: each call adds rows below the last,
// in a 600-pixel column starting at x 100, with body text 20 pixels high.
class PageLines {
public:
    std::vector<RecognizedText> lines;
    double y = 40;

    PageLines& row(std::string text, double height = 20, double width = 600, double x = 100) {
        lines.push_back(line(std::move(text), x, y, width, height));
        y += height * 1.4;
        return *this;
    }
    PageLines& gap(double pixels) {
        y += pixels;
        return *this;
    }
    // A paragraph of body rows, each long enough to count as text of the column.
    PageLines& paragraph(int rows, const std::string& words = "the river rose overnight and") {
        for (int i = 0; i < rows; ++i)
            row(words + " row " + std::to_string(i) + " of a long paragraph of text");
        return gap(20);
    }
};

} // namespace vorn::test
