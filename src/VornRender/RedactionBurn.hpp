#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"

#include <optional>
#include <vector>

namespace vorn {

// The pixels a redaction covers, as whole-pixel runs: the word bands a text-only redaction
// touches, the whole-pixel bounds of an unturned one, the obscuring runs of a turned one.
// Callers fill every run opaque in the redaction's colour without antialiasing, so nothing a
// redaction covers survives into any sampled picture. Pure functions; any thread.
namespace RedactionBurn {

// The runs of a redaction whose rectangle the caller has resolved (image pixels). Possibly
// empty; throws only the resolver's error when an anchored, turned redaction on a cut image
// is resolved again on the uncut one.
std::vector<PixelRect> runs(const ItemRedact& redact, const PixelRect& resolved,
                            const AnchorResolving* resolver, double textPadding);

// The runs of a redaction, resolving its rectangle; none when it cannot be placed or covers
// no pixel. Never throws.
std::optional<std::vector<PixelRect>> runs(const ItemRedact& redact,
                                           const AnchorResolving* resolver, double textPadding);

} // namespace RedactionBurn

} // namespace vorn
