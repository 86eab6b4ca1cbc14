#pragma once

#include "VornDocument/Markup/TextWordBox.hpp"

#include <optional>
#include <vector>

namespace vorn {

// Anything that holds recognised text and can hand its word boxes to text-only drawing; an
// anchor resolver adopts it beside AnchorResolving, and the renderer asks its resolver whether
// it does.
class TextWordProviding {
public:
    virtual ~TextWordProviding() = default;

    // Nothing when no text recognition is available; an empty list when recognition ran and
    // found no text. Boxes run line by line in reading order.
    virtual std::optional<std::vector<TextWordBox>> textWordBoxes() const = 0;
};

} // namespace vorn
