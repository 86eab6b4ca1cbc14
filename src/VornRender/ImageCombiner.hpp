#pragma once

#include "Platform/Image/Image.hpp"
#include "VornDocument/Canvas/CombineLayout.hpp"
#include "VornDocument/Canvas/CombinePlan.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Several images put into one: side by side, stacked, in a grid or as a before/after pair, on
// a background, each with an optional caption in its label band. The geometry is the
// CombinePlan's; this draws it. Pure functions: calls may run on any thread at once.
namespace ImageCombiner {

struct Input {
    platform::Image image;
    double scale = 1; // the image's display scale, passed to the plan
    std::optional<std::string> label;
};

struct Output {
    platform::Image image;
    CombinePlan plan;
};

// Throws the plan's VornError unchanged.
CombinePlan plan(const std::vector<Input>& inputs, const CombineLayout& layout,
                 std::optional<std::int64_t> maxSide = std::nullopt);
// Throws the plan's VornError, or internal_error when the bitmap cannot be made or finished.
Output combine(const std::vector<Input>& inputs, const CombineLayout& layout,
               std::optional<std::int64_t> maxSide = std::nullopt);

// The caption as drawn in a band `available` pixels wide at the plan's scale: the whole text,
// or the longest shortening (by an eighth of its length at a time) ending in "…" that fits.
std::string fittedCaption(const std::string& text, double available, double scale);

} // namespace ImageCombiner

} // namespace vorn
