#include "VornVision/Article/ArticlePixelProfile.hpp"

#include "Platform/Image/Image.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vorn {

namespace {

using RowLook = ArticlePixelProfile::RowLook;
using Panel = ArticlePixelProfile::Panel;

struct Interval {
    std::int64_t lower;
    std::int64_t upper;
};

int difference(int a, int b) { return std::abs(a - b); }

// The most frequent level, ties to the lowest.
std::uint8_t modeOf(const std::array<std::int64_t, 256>& counts) {
    std::size_t best = 0;
    for (std::size_t level = 1; level < counts.size(); ++level)
        if (counts[level] > counts[best]) best = level;
    return static_cast<std::uint8_t>(best);
}

} // namespace

std::optional<ArticlePixelProfile>
ArticlePixelProfile::make(const platform::Image& image, PixelColumns column,
                          const std::vector<PixelRect>& textBoxes, std::int64_t minimumPanelHeight,
                          const std::vector<PixelRange>& excludedRows) {
    if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
    const auto plane = LumaPlane::fromImage(image);
    if (!plane) return std::nullopt;
    return make(plane->width(), plane->height(), plane->pixels(), column, textBoxes,
                minimumPanelHeight, excludedRows);
}

std::optional<ArticlePixelProfile>
ArticlePixelProfile::make(std::int64_t width, std::int64_t height,
                          const std::vector<std::uint8_t>& grey, PixelColumns column,
                          const std::vector<PixelRect>& textBoxes, std::int64_t minimumPanelHeight,
                          const std::vector<PixelRange>& excludedRows) {
    if (width <= 0 || height <= 0 ||
        grey.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    const auto level = [&](std::int64_t x, std::int64_t y) -> int {
        return grey[static_cast<std::size_t>(y * width + x)];
    };

    const std::int64_t lower = std::clamp<std::int64_t>(column.lowerBound, 0, width - 1);
    const std::int64_t upper = std::max(lower, std::min(column.upperBound, width - 1));
    const std::int64_t span = upper - lower + 1;
    const std::int64_t sampleCount = std::min<std::int64_t>(span, 128);
    std::vector<std::int64_t> samples;
    samples.reserve(static_cast<std::size_t>(sampleCount));
    for (std::int64_t i = 0; i < sampleCount; ++i)
        samples.push_back(sampleCount == 1 ? lower
                                           : lower + static_cast<std::int64_t>(std::round(
                                                         static_cast<double>(upper - lower) *
                                                         static_cast<double>(i) /
                                                         static_cast<double>(sampleCount - 1))));

    std::vector<std::vector<Interval>> textSpans(static_cast<std::size_t>(height));
    for (const auto& box : textBoxes) {
        const auto top = static_cast<std::int64_t>(std::floor(box.y));
        const auto end = static_cast<std::int64_t>(std::ceil(box.y + box.height));
        const Interval covered{static_cast<std::int64_t>(std::floor(box.x)) - 2,
                               static_cast<std::int64_t>(std::ceil(box.x + box.width)) + 2};
        for (std::int64_t row = std::max<std::int64_t>(0, top); row < std::min(height, end); ++row)
            textSpans[static_cast<std::size_t>(row)].push_back(covered);
    }

    std::vector<bool> excluded(static_cast<std::size_t>(height), false);
    for (const auto& range : excludedRows)
        for (std::int64_t row = std::max<std::int64_t>(0, range.lowerBound);
             row < std::min(height, range.upperBound); ++row)
            excluded[static_cast<std::size_t>(row)] = true;

    ArticlePixelProfile profile{.width = width, .height = height};
    std::array<std::int64_t, 256> histogram{};
    for (std::int64_t row = 0; row < height; row += 4)
        if (!excluded[static_cast<std::size_t>(row)])
            for (const auto x : samples) ++histogram[static_cast<std::size_t>(level(x, row))];
    profile.background = modeOf(histogram);
    const int background = profile.background;

    const std::int64_t neededFree = span < 64 ? 4 : sampleCount / 16;
    profile.rows.assign(static_cast<std::size_t>(height), RowLook::page);
    std::array<std::int64_t, 256> counts{};
    std::vector<int> free;
    for (std::int64_t row = 0; row < height; ++row) {
        if (excluded[static_cast<std::size_t>(row)]) continue;
        free.clear();
        std::int64_t backgroundSamples = 0;
        const auto& spans = textSpans[static_cast<std::size_t>(row)];
        for (const auto x : samples) {
            const bool covered = std::any_of(spans.begin(), spans.end(), [&](const Interval& s) {
                return x >= s.lower && x <= s.upper;
            });
            if (covered) continue;
            const int value = level(x, row);
            free.push_back(value);
            if (difference(value, background) <= 4) ++backgroundSamples;
        }
        const auto freeCount = static_cast<std::int64_t>(free.size());
        if (freeCount < neededFree || freeCount == 0) continue;
        if (2 * backgroundSamples >= freeCount) continue;
        std::int64_t best = 0;
        for (const int value : free)
            best = std::max(best, ++counts[static_cast<std::size_t>(value)]);
        // On a tie the level of the leftmost sample wins.
        const int dominant = *std::find_if(free.begin(), free.end(), [&](int value) {
            return counts[static_cast<std::size_t>(value)] == best;
        });
        std::int64_t inWindow = 0;
        for (const int value : free)
            if (difference(value, dominant) <= 3) ++inWindow;
        for (const int value : free) counts[static_cast<std::size_t>(value)] = 0;
        const bool busy = 2 * inWindow < freeCount || difference(dominant, background) < 6;
        profile.rows[static_cast<std::size_t>(row)] = busy ? RowLook::busy : RowLook::fill;
    }

    const auto isPage = [&](std::int64_t row) {
        return profile.rows[static_cast<std::size_t>(row)] == RowLook::page;
    };
    for (std::int64_t row = 0; row < height;) {
        if (isPage(row)) {
            ++row;
            continue;
        }
        std::int64_t end = row + 1; // one past the last non-page row of the run
        for (std::int64_t next = row + 1; next < height; ++next) {
            if (!isPage(next)) {
                end = next + 1;
                continue;
            }
            if (next - end + 1 >= 3) break;
        }
        const std::int64_t length = end - row;
        if (length < minimumPanelHeight) {
            for (std::int64_t r = row; r < end; ++r) profile.ruleRows.insert(r);
        } else {
            Panel panel{.rows = {row, end}};
            std::int64_t busyRows = 0;
            std::vector<int> fills;
            for (std::int64_t r = row; r < end; ++r) {
                const auto look = profile.rows[static_cast<std::size_t>(r)];
                if (look == RowLook::busy) ++busyRows;
                if (look != RowLook::fill) continue;
                std::array<std::int64_t, 256> rowCounts{};
                for (const auto x : samples) ++rowCounts[static_cast<std::size_t>(level(x, r))];
                fills.push_back(modeOf(rowCounts));
            }
            panel.kind = 4 * busyRows >= length ? Panel::Kind::image : Panel::Kind::box;
            if (fills.empty()) {
                panel.fill = profile.background;
            } else {
                std::sort(fills.begin(), fills.end());
                panel.fill = static_cast<std::uint8_t>(fills[fills.size() / 2]);
            }
            std::int64_t left = width;
            std::int64_t right = -1;
            for (std::int64_t r = row; r < end; r += 4) {
                for (std::int64_t x = 0; x < left; ++x)
                    if (difference(level(x, r), background) >= 5) {
                        left = x;
                        break;
                    }
                for (std::int64_t x = width - 1; x > right; --x)
                    if (difference(level(x, r), background) >= 5) {
                        right = x;
                        break;
                    }
            }
            panel.columns = right < 0 ? PixelColumns{lower, upper} : PixelColumns{left, right};
            profile.panels.push_back(panel);
        }
        row = end;
    }
    return profile;
}

} // namespace vorn
