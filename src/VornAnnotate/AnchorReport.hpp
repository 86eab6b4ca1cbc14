#pragma once

#include "VornAutomation/AnnotateResult.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vorn {

// Tells the caller of an annotation which anchors could not be placed and, for recognised
// text, how to fix the query: the advice comes from asking the same resolver about another
// occurrence, another match mode, the single words and runs of neighbouring words. Pure apart
// from the resolver calls, made one at a time; nothing fails.
namespace AnchorReport {

// One entry per anchored field of the item whose anchor does not resolve, in field order.
std::vector<UnresolvedAnchor> unresolved(const Item& item, const AnchorResolving& resolver);
// "ocr", "ax" or "point".
std::string kindName(const VornAnchor& anchor);
// A one-line description: ocr exact "Save" (occurrence 0), ax role=AXButton title="Save",
// point (120, 45.5) in screen points.
std::string describe(const VornAnchor& anchor);
// Advice for an OCR query that found nothing; never empty.
std::string ocrSuggestion(const VornAnchor::OCRQuery& query, const AnchorResolving& resolver);
// The tail of the advice for words that OCR read on several lines, always starting "; ".
std::string
splitLineSuggestion(const std::vector<std::string>& words, const VornAnchor::OCRQuery& query,
                    const std::function<bool(const std::string&, VornAnchor::TextMatch)>& resolves);

} // namespace AnchorReport

} // namespace vorn
