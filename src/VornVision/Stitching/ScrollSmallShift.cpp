#include "VornVision/Stitching/ScrollSmallShift.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vorn {

namespace ScrollShiftMatch {

namespace {

std::vector<Score> scored(const Plane& from, const Plane& to, int lower, int upper, int rowStep,
                          int columnStep) {
    std::vector<Score> out;
    if (from.width != to.width || from.height != to.height || lower < 0) return out;
    const int height = to.height;
    const int margin = height / 8;
    std::vector<int> columns;
    for (int x = 0; x < to.width; x += columnStep) columns.push_back(x);
    const auto at = [](const Plane& p, int x, int y) {
        return int(p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)]);
    };
    std::vector<bool> informative(std::size_t(height), false);
    for (int y = 0; y < height; ++y) {
        int low = 255, high = 0;
        for (const int x : columns) {
            low = std::min(low, at(to, x, y));
            high = std::max(high, at(to, x, y));
        }
        informative[std::size_t(y)] = high - low >= 40;
    }
    const int allowed = 3 * static_cast<int>(columns.size());
    for (int s = lower; s <= upper; ++s) {
        if ((height - margin - s) - margin < 64) continue;
        int visited = 0, matching = 0;
        for (int y = margin; y < height - margin - s; y += rowStep) {
            if (!informative[std::size_t(y)]) continue;
            ++visited;
            int sum = 0;
            for (const int x : columns) sum += std::abs(at(from, x, y + s) - at(to, x, y));
            if (sum <= allowed) ++matching;
        }
        out.push_back({s, visited == 0 ? 0 : double(matching) / visited});
    }
    return out;
}

std::optional<std::size_t> peak(const std::vector<Score>& list) {
    if (list.empty()) return std::nullopt;
    std::size_t p = 0;
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].matched > list[p].matched) p = i;
    return p;
}

// The best score outside the hill that falls away on both sides of the peak.
double rival(const std::vector<Score>& list, std::size_t p) {
    std::size_t left = p, right = p;
    while (left > 0 && list[left - 1].matched <= list[left].matched) --left;
    while (right + 1 < list.size() && list[right + 1].matched <= list[right].matched) ++right;
    double out = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i < left || i > right) out = std::max(out, list[i].matched);
    return out;
}

std::optional<std::pair<Plane, Plane>> planes(const platform::Image& from,
                                              const platform::Image& to) {
    if (from.width() != to.width() || from.height() != to.height()) return std::nullopt;
    auto a = Plane::make(from);
    auto b = Plane::make(to);
    if (!a || !b) return std::nullopt;
    return std::pair{std::move(*a), std::move(*b)};
}

} // namespace

std::optional<Plane> Plane::make(const platform::Image& frame) {
    if (frame.height() < 1 || frame.width() < 1) return std::nullopt;
    const auto luma = LumaPlane::fromImage(frame);
    if (!luma) return std::nullopt;
    const int cropX = frame.width() / 4;
    const int cropWidth = frame.width() - 2 * (frame.width() / 4);
    const int width = frame.width() < 2 ? 1 : std::min(frame.width() / 2, 240);
    Plane out{width, frame.height(), std::vector<std::uint8_t>(std::size_t(width) * frame.height()),
              frame.width()};
    // Nearest-pixel scaling: no interpolation.
    for (int x = 0; x < width; ++x) {
        const int source =
            cropX + std::min(cropWidth - 1, static_cast<int>((x + 0.5) * cropWidth / width));
        for (int y = 0; y < frame.height(); ++y)
            out.pixels[std::size_t(y) * width + std::size_t(x)] = luma->pixel(source, y);
    }
    return out;
}

std::vector<Score> scores(const platform::Image& from, const platform::Image& to, int lower,
                          int upper) {
    if (lower < 0) return {};
    const auto p = planes(from, to);
    if (!p) return {};
    return scored(p->first, p->second, lower, upper, 1, 1);
}

std::optional<Score> best(const platform::Image& from, const platform::Image& to, int lower,
                          int upper) {
    const auto list = scores(from, to, lower, upper);
    const auto p = peak(list);
    if (!p) return std::nullopt;
    return list[*p];
}

std::optional<Score> sharpPeak(const platform::Image& from, const platform::Image& to, int lower,
                               int upper, double minimum, double prominence) {
    const auto list = scores(from, to, lower, upper);
    const auto p = peak(list);
    if (!p || list[*p].matched < minimum || list[*p].matched < prominence * rival(list, *p))
        return std::nullopt;
    return list[*p];
}

std::optional<Score> uniquePeak(const Plane& from, const Plane& to, int lower, int upper,
                                double minimum, double prominence) {
    if (from.sourceWidth != to.sourceWidth || from.height != to.height || lower < 0)
        return std::nullopt;
    const int coarseLower = lower < 3 ? 0 : lower - 3;
    const auto coarse = scored(from, to, coarseLower, upper + 3, 6, 4);
    const auto p = peak(coarse);
    if (!p || coarse[*p].matched < 0.9 * minimum ||
        coarse[*p].matched < prominence * rival(coarse, *p))
        return std::nullopt;
    const int center = coarse[*p].offset;
    const auto fine = scored(from, to, std::max(coarseLower, center - 3), center + 3, 1, 1);
    const auto q = peak(fine);
    if (!q || fine[*q].matched < minimum || fine[*q].offset < lower || fine[*q].offset > upper)
        return std::nullopt;
    return fine[*q];
}

std::optional<Score> uniquePeak(const platform::Image& from, const platform::Image& to, int lower,
                                int upper, double minimum, double prominence) {
    if (lower < 0) return std::nullopt;
    const auto p = planes(from, to);
    if (!p) return std::nullopt;
    return uniquePeak(p->first, p->second, lower, upper, minimum, prominence);
}

double still(const platform::Image& from, const platform::Image& to) {
    const auto list = scores(from, to, 0, 0);
    return list.empty() ? 0 : list.front().matched;
}

} // namespace ScrollShiftMatch

namespace ScrollSmallShift {

std::optional<int> shift(const platform::Image& from, const platform::Image& to, int maximum,
                         std::optional<int> expected) {
    if (maximum < 1 || from.width() != to.width() || from.height() != to.height())
        return std::nullopt;
    const auto a = LumaPlane::fromImage(from);
    const auto b = LumaPlane::fromImage(to);
    if (!a || !b) return std::nullopt;
    const int reach = expected ? std::max(maximum, *expected) : std::max(maximum, 0);
    const int height = a->height();
    const int width = a->width();
    const int margin = height / 5;
    const int lastRow = height - margin - reach; // exclusive
    if (lastRow - margin < 16) return std::nullopt;
    const int step = width >= 480 ? width / 480 : 1;
    const auto mean = [&](int s) {
        std::int64_t sum = 0, count = 0;
        for (int y = margin; y < lastRow; ++y)
            for (int x = 0; x < width; x += step) {
                sum += std::abs(a->pixel(x, y + s) - b->pixel(x, y));
                ++count;
            }
        return double(sum) / double(count);
    };
    if (mean(0) <= 1.5) return std::nullopt;
    int bestShift = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    std::vector<double> all;
    for (int s = 1; s <= maximum; ++s) {
        const double score = mean(s);
        all.push_back(score);
        if (score < bestScore) {
            bestScore = score;
            bestShift = s;
        }
    }
    double runnerUp = std::numeric_limits<double>::infinity();
    for (int s = 1; s <= maximum; ++s)
        if (s != bestShift) runnerUp = std::min(runnerUp, all[std::size_t(s - 1)]);
    if (!(bestScore < 0.75 && runnerUp > 3 * bestScore + 0.3)) return std::nullopt;
    // A frame that also fits the expected scroll does not tell a small shift apart.
    if (expected && *expected > maximum && mean(*expected) < 0.75) return std::nullopt;
    return bestShift;
}

} // namespace ScrollSmallShift

} // namespace vorn
