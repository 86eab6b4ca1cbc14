#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

namespace vorn::ForegroundSegmenter {

// The three products of one segmentation.
struct Segmentation {
    std::vector<std::int64_t> indices; // the instances' label values, ascending
    platform::Image softMask;          // a8 at the image's size: 255 subject, 0 background
    platform::Image labelImage;        // a8 at the segmentation's own, coarser size
};

// Separates the subjects of an image from its background: the background is learnt from the
// image's border and the subject from its centre, the split is refined by graph cuts, and the
// largest connected regions become the instances. Nothing for an image without a subject to
// find (one colour, or nothing large enough left). Blocking; throws CancellationError once
// `stop` is requested.
std::optional<Segmentation> segment(const platform::Image& image, std::stop_token stop);

} // namespace vorn::ForegroundSegmenter
