#pragma once

#include "Platform/Text/FontDescription.hpp"
#include "VornDocument/Markup/FontWeight.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace vorn {

// Turns a font family name, as documents, styles, themes and the watermark store it, into a
// font the text layer can draw with. The names people use for the system typefaces (and the
// design's other built-in typefaces, which this platform lacks) map to the project's bundled
// families; any other name must be an installed family or the PostScript name of an installed
// face, else the standard system font stands in and the result says so.
//
// Pure and never failing: every call yields a usable font. Any thread, at the same time.
namespace FontResolver {

enum class SystemDesign : std::uint8_t { standard, rounded, monospaced, serif };

struct ResolvedFont {
    platform::FontDescription font;
    bool isFallback = false; // the family was not found; the standard system font stands in

    bool operator==(const ResolvedFont&) const = default;
};

// The names of the system typefaces, keyed by their normalised form. Built once, then only read.
const std::map<std::string, SystemDesign>& systemAliases();

// The lookup key of a family name: lower-cased, without spaces, hyphens and underscores.
std::string normalized(const std::string& family);

// The font for a family at a size (1 at least) and weight.
ResolvedFont font(const std::string& family, double size, FontWeight weight);

// The system typeface in one of its designs.
platform::FontDescription systemFont(SystemDesign design, double size, FontWeight weight);

// The OpenType weight (100 to 900) the text layer picks the nearest face by; ultralight is
// the lightest (100) and thin the next (200), as the weights are ordered.
int openTypeWeight(FontWeight weight);

} // namespace FontResolver

} // namespace vorn
