#pragma once

#include "VornDocument/AnnotationInput/AnnotationInput.hpp"
#include "VornDocument/AnnotationInput/ScreenEdit.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <string>
#include <vector>

namespace vorn {

// Which geometry of markup tells in advance what an annotation will need: the anchored fields
// of an item, and whether a document, a spec or a list of screen edits uses OCR, accessibility
// or regular-expression anchors. Pure functions of values; any thread.
namespace AnchoredFields {

struct Field {
    std::string field; // the JSON name of the geometry field: "from", "rect", "at", …
    VornAnchor anchor;

    bool operator==(const Field&) const = default;
};

// The anchored positions and regions of the item, in the order its kind lists them.
std::vector<Field> of(const Item& item);

bool usesOCRAnchors(const Document& document);
bool usesAXAnchors(const Document& document);
bool usesRegexOCRAnchors(const Document& document);
bool usesAXAnchors(const std::vector<Item>& items);
// An item affects only the words recognised under it.
bool usesTextOnlyItems(const Document& document);

bool usesOCRAnchors(const DocumentSpec& spec);
bool usesAXAnchors(const DocumentSpec& spec);

// A text replacement, or a source or move target anchored on recognised text.
bool needsOCR(const std::vector<ScreenEdit>& edits);
bool usesAXAnchors(const std::vector<ScreenEdit>& edits);
// Only the sources are looked at: a move target is placed, not searched.
bool usesRegexOCRAnchors(const std::vector<ScreenEdit>& edits);

} // namespace AnchoredFields

} // namespace vorn
