#include "VornVision/Stitching/ScrollStitcher.hpp"

#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Stitching/RowComparator.hpp"
#include "VornVision/Stitching/ScrollStitchSession.hpp"

#include <algorithm>
#include <cstdlib>

namespace vorn {

ScrollStitchResult
ScrollStitcher::stitch(const std::vector<platform::Image>& frames,
                       const std::vector<std::optional<std::int64_t>>& expectedOffsets) const {
    if (frames.empty())
        throw VornError::invalidArgument(StringCatalogue::text(strings::scrollStitchNoFrames));
    ScrollStitchSession session(m_options);
    for (std::size_t i = 0; i < frames.size() && !session.isFull(); ++i)
        session.append(frames[i], i < expectedOffsets.size() ? expectedOffsets[i] : std::nullopt);
    return session.finish();
}

namespace FrameDifference {

namespace {

struct Planes {
    LumaPlane first;
    LumaPlane second;
};

std::optional<Planes> planes(const platform::Image& first, const platform::Image& second) {
    if (first.width() != second.width() || first.height() != second.height()) return std::nullopt;
    auto a = LumaPlane::fromImage(first);
    auto b = LumaPlane::fromImage(second);
    if (!a || !b) return std::nullopt;
    return Planes{std::move(*a), std::move(*b)};
}

std::vector<bool> changedRows(const Planes& p) {
    const int samples = p.first.sampleCount();
    const int allowed = samples * 4 / 100;
    std::vector<bool> out(std::size_t(p.first.height()), false);
    for (int r = 0; r < p.first.height(); ++r) {
        const std::uint8_t* a = p.first.sampleRow(r);
        const std::uint8_t* b = p.second.sampleRow(r);
        int differing = 0;
        for (int k = 0; k < samples; ++k) differing += std::abs(a[k] - b[k]) >= 13 ? 1 : 0;
        out[std::size_t(r)] = differing > allowed;
    }
    return out;
}

std::optional<std::pair<int, int>> spanOf(const std::vector<bool>& rows) {
    const auto first = std::find(rows.begin(), rows.end(), true);
    if (first == rows.end()) return std::nullopt;
    const auto last = std::find(rows.rbegin(), rows.rend(), true);
    return std::pair{int(first - rows.begin()), int(rows.rend() - last) - 1};
}

bool withinTolerance(const std::optional<std::pair<int, int>>& span, double tolerance, int height) {
    if (!span) return true;
    return span->second - span->first + 1 <= tolerance * height;
}

} // namespace

double changedRowFraction(const platform::Image& first, const platform::Image& second) {
    const auto p = planes(first, second);
    if (!p) return 1;
    const auto rows = changedRows(*p);
    if (rows.empty()) return 0;
    return double(std::count(rows.begin(), rows.end(), true)) / double(rows.size());
}

bool isSame(const platform::Image& first, const platform::Image& second) {
    return changedRowFraction(first, second) == 0;
}

std::optional<std::pair<int, int>> changedRowSpan(const platform::Image& first,
                                                  const platform::Image& second) {
    const auto p = planes(first, second);
    if (!p) return std::pair{0, std::max(std::max(first.height(), second.height()) - 1, 0)};
    return spanOf(changedRows(*p));
}

bool isStill(const platform::Image& first, const platform::Image& second, double tolerance,
             const std::optional<ScrollMotionMask>& ignoring) {
    const auto p = planes(first, second);
    if (!p) return false;
    if (!ignoring || ignoring->isEmpty() || !ignoring->fits(p->first))
        return withinTolerance(spanOf(changedRows(*p)), tolerance, p->first.height());
    // Animated cells take no part: only a definite mismatch counts as a change.
    const RowComparator comparator(p->second, p->first, ignoring, ignoring);
    std::vector<bool> differing(std::size_t(p->first.height()), false);
    for (int y = 0; y < p->first.height(); ++y)
        differing[std::size_t(y)] = comparator.matches(y, y) == false;
    return withinTolerance(spanOf(differing), tolerance, p->first.height());
}

} // namespace FrameDifference

} // namespace vorn
