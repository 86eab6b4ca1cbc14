#pragma once

#include "VornDocument/Canvas/CanvasBorder.hpp"
#include "VornDocument/Canvas/EdgeEffect.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

// A fault of a canvas's border or edge effect that document validation reports as an error:
// the JSON path of the offending value from the document root, and the message.
struct CanvasFrameFault {
    std::string path;
    std::string message;

    bool operator==(const CanvasFrameFault&) const = default;

    // The faults in the order validation reports them: a border width that is not a finite
    // number at or above 0, then for the effect its sides (at least one) and its size (a finite
    // number above 0). A border of width 0 passes; the colour is not tested.
    static std::vector<CanvasFrameFault> check(const std::optional<CanvasBorder>& border,
                                               const std::optional<EdgeEffect>& edgeEffect);
};

} // namespace vorn
