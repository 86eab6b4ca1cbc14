#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace vorn::TesseractEngine {

// The text engine behind the recogniser. Its own headers stay in its .cpp. Engine objects are
// pooled per configuration and reused, so models load once per object; any number of threads
// may read at the same time, each with an object of its own, and one accurate read spreads its
// text blocks over as many objects as the pool lends (at most one per core beyond the readers').
// Failures throw VornError internal_error.

struct Word {
    std::string text;
    PixelRect box; // top-left image pixels
};

struct Line {
    std::vector<Word> words; // left to right; the line's text is the words joined by one space
    double confidence = 0;   // 0 to 1
    PixelRect box;
};

struct Request {
    // Accurate reading enlarges small text and reads dark or coloured backgrounds again,
    // inverted, for light text on them; fast reading takes one look at the picture as it is.
    bool accurate = true;
    bool usesLanguageCorrection = true;
    std::vector<std::string> languages; // engine names ("eng"); empty: English
    std::vector<std::string> customWords;
};

// The lines of the image in the engine's order. A stop request ends the reading early through
// the engine's progress monitor; the lines read so far are then thrown away by the caller.
std::vector<Line> read(const platform::Image& image, const Request& request, std::stop_token stop);

// The boxes of the picture's dark backgrounds, where accurate reading looks again at the
// inverted picture for light text; none for a picture of dark ink on light backgrounds.
std::vector<PixelRect> darkRegions(const platform::Image& image);

// Where text lines lie, from layout analysis alone (nothing is read).
std::vector<PixelRect> textRegions(const platform::Image& image, std::stop_token stop);

// The engine names of the installed language models ("eng", "deu"), sorted; "osd" left out.
std::vector<std::string> installedLanguages();

// How many reads are running at this moment, for tests that check a stopped read ends.
std::size_t activeReads();

} // namespace vorn::TesseractEngine
