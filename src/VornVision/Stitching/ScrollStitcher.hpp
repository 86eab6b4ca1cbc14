#pragma once

#include "Platform/Image/Image.hpp"
#include "VornVision/Stitching/ScrollMotionMask.hpp"
#include "VornVision/Stitching/ScrollStitchTypes.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace vorn {

// Stitches a complete list of frames in one call, for callers that already hold them all: a
// thin driver of ScrollStitchSession.
class ScrollStitcher {
public:
    explicit ScrollStitcher(ScrollStitchOptions options = {}) : m_options(std::move(options)) {}

    ScrollStitchOptions& options() { return m_options; }
    const ScrollStitchOptions& options() const { return m_options; }

    // Frames in scroll order; expectedOffsets[i] goes with frames[i] where present. Throws
    // VornError: "No frames to stitch" for an empty list, and the session's errors.
    ScrollStitchResult
    stitch(const std::vector<platform::Image>& frames,
           const std::vector<std::optional<std::int64_t>>& expectedOffsets = {}) const;

private:
    ScrollStitchOptions m_options;
};

// Whether two frames differ and where, on their sampled luma rows: a row changed when more
// than 4 % of its samples differ by 13 or more. Frames of different sizes, or that cannot be
// read, count as entirely different. Stateless; any thread.
namespace FrameDifference {

double changedRowFraction(const platform::Image& first, const platform::Image& second);
bool isSame(const platform::Image& first, const platform::Image& second);
// First and last changed row, inclusive.
std::optional<std::pair<int, int>> changedRowSpan(const platform::Image& first,
                                                  const platform::Image& second);
// True when the changed rows span at most tolerance × the height; animated cells of the mask,
// when it fits the frames, take no part.
bool isStill(const platform::Image& first, const platform::Image& second, double tolerance,
             const std::optional<ScrollMotionMask>& ignoring = std::nullopt);

} // namespace FrameDifference

} // namespace vorn
