#pragma once

#include <string>

namespace vorn::platform {

// A font request. `family` is a family name or one of the project's generic names, which the
// font configuration maps to bundled families: "system-ui" and "sans-serif" → Inter,
// "ui-rounded" → Inter, "monospace" → DejaVu Sans Mono, "serif" → Noto Serif,
// "emoji" → Noto Color Emoji. `size` is the em size in user-space units (pixels when the
// context is not scaled). `weight` is the OpenType weight, 100 (thin) to 1000; 400 is regular
// and 700 bold.
struct FontDescription {
    std::string family = "system-ui";
    double size = 12;
    int weight = 400;
    bool italic = false;

    bool operator==(const FontDescription&) const = default;
};

// A font's vertical measures in user units: ascent above and descent below the baseline (both
// positive) and the distance between baselines of consecutive lines.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
};

} // namespace vorn::platform
