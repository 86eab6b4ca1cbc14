#include "VornVision/Stitching/ScrollStickyEdges.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorn {

namespace {

constexpr int textured = 12;
constexpr int alike = 6;

bool same(int a, int b) { return std::abs(a - b) <= alike; }

// Judges index i, then its mirror from the far end, for `perEnd` steps from both ends.
template <class Judge>
void fromBothEnds(int length, int perEnd, Judge judge) {
    for (int i = 0; i < perEnd; ++i) {
        judge(i);
        if (i < length - 1 - i) judge(length - 1 - i);
    }
}

} // namespace

namespace ScrollChromeDetector {

ScrollChromeVerdicts chromeRows(const LumaPlane& previous, const LumaPlane& current,
                                PixelRange columns, double maximumFraction,
                                std::optional<int> offset) {
    ScrollChromeVerdicts out;
    if (previous.width() != current.width() || previous.height() != current.height()) return out;
    const int lower = static_cast<int>(std::max<std::int64_t>(columns.lowerBound, 0));
    const int upper = static_cast<int>(std::min<std::int64_t>(columns.upperBound, current.width()));
    if (upper - lower < 7) return out;
    const int height = current.height();
    const int perEnd = static_cast<int>(maximumFraction * height);
    if (perEnd == 0) return out;
    const int span = upper - lower;
    const int step = span < 80 ? 1 : span / 80;
    const int o = offset.value_or(0);
    fromBothEnds(height, perEnd, [&](int r) {
        int texturedCount = 0, sameCount = 0, movedIn = 0, movedOut = 0;
        for (int x = lower; x < upper; x += step) {
            const int c = current.pixel(x, r);
            const int n = current.pixel(std::min(x + step, upper - 1), r);
            if (std::abs(c - n) < textured) continue;
            ++texturedCount;
            if (same(c, previous.pixel(x, r))) ++sameCount;
            if (o != 0 && r + o >= 0 && r + o < height && same(c, previous.pixel(x, r + o)))
                ++movedIn;
            if (o != 0 && r - o >= 0 && r - o < height &&
                same(previous.pixel(x, r), current.pixel(x, r - o)))
                ++movedOut;
        }
        if (texturedCount > 5)
            out[r] =
                double(sameCount) / texturedCount >= 0.4 && std::max(movedIn, movedOut) < sameCount;
    });
    return out;
}

ScrollChromeVerdicts staticColumns(const LumaPlane& previous, const LumaPlane& current,
                                   PixelRange rows) {
    ScrollChromeVerdicts out;
    if (previous.width() != current.width() || previous.height() != current.height()) return out;
    const int lower = static_cast<int>(std::max<std::int64_t>(rows.lowerBound, 0));
    const int upper = static_cast<int>(std::min<std::int64_t>(rows.upperBound, current.height()));
    if (upper - lower < 7) return out;
    const int width = current.width();
    const int perSide = static_cast<int>(width * 0.45);
    // A column over content that did not move proves nothing: judge only changed rows.
    const int samples = current.sampleCount();
    const int allowed = samples * 4 / 100;
    std::vector<int> changed;
    for (int r = lower; r < upper; ++r) {
        const std::uint8_t* a = previous.sampleRow(r);
        const std::uint8_t* b = current.sampleRow(r);
        int differing = 0;
        for (int k = 0; k < samples; ++k) differing += std::abs(a[k] - b[k]) > 12 ? 1 : 0;
        if (differing > allowed) changed.push_back(r);
    }
    if (changed.size() < 7) return out;
    const std::size_t stride = changed.size() >= 400 ? changed.size() / 400 : 1;
    std::vector<int> kept;
    for (std::size_t i = 0; i < changed.size(); i += stride) kept.push_back(changed[i]);
    // Row by row over the judged columns, which are the first and last perSide columns (the
    // same as judging column by column, in the order the bytes lie in memory, where the counts
    // run without branches).
    std::vector<int> texturedCount(std::size_t(width), 0), sameCount(std::size_t(width), 0);
    const auto tally = [&](int from, int to) {
        for (const int r : kept) {
            const int below = std::min(r + 1, upper - 1);
            const std::uint8_t* here = current.pixels().data() + std::size_t(r) * width;
            const std::uint8_t* next = current.pixels().data() + std::size_t(below) * width;
            const std::uint8_t* before = previous.pixels().data() + std::size_t(r) * width;
            for (int x = from; x < to; ++x) {
                const int c = here[x];
                const int isTextured = std::abs(c - next[x]) >= textured;
                texturedCount[std::size_t(x)] += isTextured;
                sameCount[std::size_t(x)] += isTextured & int(same(c, before[x]));
            }
        }
    };
    tally(0, perSide);
    tally(std::max(perSide, width - perSide), width);
    fromBothEnds(width, perSide, [&](int x) {
        if (texturedCount[std::size_t(x)] > 5)
            out[x] = double(sameCount[std::size_t(x)]) / texturedCount[std::size_t(x)] >= 0.6;
    });
    return out;
}

} // namespace ScrollChromeDetector

void ScrollChromeVotes::add(const ScrollChromeVerdicts& verdicts) {
    if (verdicts.empty()) return;
    m_samples.push_back(verdicts);
    while (m_samples.size() > 6) m_samples.pop_front();
}

std::pair<int, int> ScrollChromeVotes::sides(int length, bool padded) const {
    return bandDepths(length, 0.45, 0.7, padded, static_cast<int>(length * 0.05),
                      static_cast<int>(length * 0.1));
}

std::pair<int, int> ScrollChromeVotes::bands(int length, double maximumFraction) const {
    return bandDepths(length, maximumFraction, 0.5, true, static_cast<int>(length * 0.03),
                      std::nullopt);
}

std::pair<int, int> ScrollChromeVotes::bandDepths(int length, double maximumFraction,
                                                  double maximumTotalFraction, bool padded,
                                                  int edgeMargin,
                                                  std::optional<int> unknownRun) const {
    if (length <= 0 || m_samples.empty()) return {0, 0};
    const int weight = m_samples.size() < 3 ? 3 : 1;
    std::map<int, int> total, staticWeight;
    for (const auto& sample : m_samples)
        for (const auto& [index, isStatic] : sample) {
            total[index] += weight;
            if (isStatic) staticWeight[index] += weight;
        }
    enum class State { isStatic, moving, undecided };
    const auto state = [&](int index) {
        const auto found = total.find(index);
        if (found == total.end() || found->second < 3) return State::undecided;
        return double(staticWeight[index]) / found->second >= 0.5 ? State::isStatic : State::moving;
    };
    const int limit = static_cast<int>(maximumFraction * length);
    const int movingTolerance = length < 160 ? 4 : length >= 1920 ? 48 : length / 40;
    const int farUndecided = unknownRun.value_or(length < 240     ? 4
                                                 : length >= 1440 ? 24
                                                                  : length / 60);
    const int nearUndecided = unknownRun ? std::max(edgeMargin, *unknownRun) : edgeMargin;

    const auto depthFrom = [&](auto indexAt) {
        int depth = 0, moving = 0, undecidedRun = 0;
        for (int distance = 0; distance < limit; ++distance) {
            const State s = state(indexAt(distance));
            if (s == State::isStatic) {
                depth = distance + 1;
                moving = undecidedRun = 0;
            } else if (s == State::moving) {
                if (++moving > movingTolerance) break;
                undecidedRun = 0;
            } else {
                if (undecidedRun >= (distance < edgeMargin ? nearUndecided : farUndecided)) break;
                ++undecidedRun;
            }
        }
        if (depth == 0) return 0;
        if (padded) return std::min(depth + std::max(16, depth / 4), limit);
        int distance = depth;
        for (int extra = 0; extra < 16 && distance < limit; ++extra, ++distance)
            if (state(indexAt(distance)) == State::moving) break;
        return distance;
    };
    const int leading = depthFrom([](int d) { return d; });
    const int trailing = depthFrom([length](int d) { return length - 1 - d; });
    // Bands that would together cover too much of the frame are dropped, not trimmed.
    if (double(leading + trailing) < maximumTotalFraction * length) return {leading, trailing};
    return {0, 0};
}

void ScrollBandHysteresis::update(int measured) {
    if (sampled && measured > value) {
        if (!pending) {
            pending = measured;
        } else {
            value = std::min(measured, *pending);
            pending.reset();
        }
    } else {
        value = measured;
        pending.reset();
    }
    sampled = true;
}

} // namespace vorn
