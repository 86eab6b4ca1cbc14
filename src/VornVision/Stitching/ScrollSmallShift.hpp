#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// Quick answers the scrolling capture engine needs about two frames before stitching: did the
// view move after a scroll, by how much, and is the answer trustworthy. A positive offset s
// means row y of `to` shows what row y + s of `from` showed. Empty answers, never errors.
namespace ScrollShiftMatch {

// A grey copy of the middle half of a frame, at most 240 columns wide.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int sourceWidth = 0;

    static std::optional<Plane> make(const platform::Image& frame);
};

struct Score {
    int offset = 0;
    double matched = 0; // share of informative rows that match

    bool operator==(const Score&) const = default;
};

// Offsets of the closed range [lower, upper] that leave at least 64 rows to compare.
std::vector<Score> scores(const platform::Image& from, const platform::Image& to, int lower,
                          int upper);
std::optional<Score> best(const platform::Image& from, const platform::Image& to, int lower,
                          int upper);
// The best score when it reaches `minimum` and stands out from the best rival beyond its hill
// by `prominence` times.
std::optional<Score> sharpPeak(const platform::Image& from, const platform::Image& to, int lower,
                               int upper, double minimum, double prominence);
// Coarse to fine: a prominent coarse peak confirmed by the full-resolution scores around it.
std::optional<Score> uniquePeak(const Plane& from, const Plane& to, int lower, int upper,
                                double minimum, double prominence);
std::optional<Score> uniquePeak(const platform::Image& from, const platform::Image& to, int lower,
                                int upper, double minimum, double prominence);
// The matched share at offset 0, or 0.
double still(const platform::Image& from, const platform::Image& to);

} // namespace ScrollShiftMatch

namespace ScrollSmallShift {

// A shift of 1 to `maximum` rows by mean absolute luma difference; nothing when the frames are
// the same, the answer is ambiguous, or (with an expected shift beyond the maximum) the frames
// would also fit the expected scroll.
std::optional<int> shift(const platform::Image& from, const platform::Image& to, int maximum,
                         std::optional<int> expected = std::nullopt);

} // namespace ScrollSmallShift

} // namespace vorn
