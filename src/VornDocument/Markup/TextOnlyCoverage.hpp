#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/TextWordBox.hpp"

#include <optional>
#include <vector>

namespace vorn {

class AnchorResolving;
struct Document;
struct Item;

// What a text-only item covers: instead of its whole rectangle, one padded band per run of
// recognised words inside it on each text line, so that the gaps between lines stay clean.
// Whenever no band results the item covers its whole rectangle, so a text-only redaction never
// leaves text uncovered for lack of recognition. Pure functions.
namespace TextOnlyCoverage {

// When a word counts as inside the item: blur, pixelate and redact take any overlap, since
// they must not leave part of a word readable; highlighter and spotlight take a word only when
// at least half of it is inside, so that they do not mark neighbours they barely touch.
enum class Selection { mostlyInside, touching };

// The padding around each band, in points.
inline constexpr double paddingPoints = 2;

// The padding in pixels at a canvas scale (pixels per point); a scale that is not a positive
// finite number counts as 1.
double padding(double canvasScale);
// The same for the document's canvas scale.
double padding(const Document& document);

// Obscuring effects take every word they touch; highlighter and spotlight take only the words
// mostly inside.
Selection selection(ItemKindName kind);

struct Outcome {
    enum class Kind {
        bands,
        noRecognition, // no word list: recognition did not run
        noText,        // a rectangle without positive finite size, or no word counts
    };

    Kind kind = Kind::noRecognition;
    std::vector<PixelRect> bands; // only for Kind::bands: in line order, left to right

    bool operator==(const Outcome&) const = default;
};

// The bands of an item's rectangle over the given words. Words without a positive finite size
// are skipped. Lines come in the order in which they first appear, words within a line from
// left to right; every run of consecutive counting words becomes one band, grown on every side
// by the padding when it is a positive finite number.
// The rectangle and word frames are standardised first; a rectangle or frame with a coordinate
// that is not finite counts as without size.
Outcome outcome(const PixelRect& rect, const std::optional<std::vector<TextWordBox>>& words,
                double padding, Selection selection);

// The coverage of a document item: none when the item is not text-only or its rectangle cannot
// be resolved (an anchored one without a resolver); otherwise its bands over the resolver's
// words (no words when the resolver offers none), padded for the document.
std::optional<Outcome> outcome(const Item& item, const Document& document,
                               const AnchorResolving* resolver);

} // namespace TextOnlyCoverage

} // namespace vorn
