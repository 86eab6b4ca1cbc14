#include "VornVision/Stitching/ScrollSideRelease.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace vorn {

namespace ScrollSideRule {

namespace {

struct Columns {
    const LumaPlane& plane;
    std::vector<int> rows;

    // The share of sampled rows where the two columns match (within 5).
    double matching(int a, int b) const {
        int n = 0;
        for (const int r : rows) n += std::abs(plane.pixel(a, r) - plane.pixel(b, r)) <= 5 ? 1 : 0;
        return double(n) / double(rows.size());
    }
    double edges(int a, int b) const { return 1 - matching(a, b); }
};

std::vector<int> sampledRows(PixelRange rows, int height) {
    std::vector<int> out;
    for (auto r = std::max<std::int64_t>(rows.lowerBound, 0);
         r < std::min<std::int64_t>(rows.upperBound, height); r += 4)
        out.push_back(static_cast<int>(r));
    return out;
}

int maxStripWidth(int width) { return std::clamp(width / 60, 4, 48); }

} // namespace

std::vector<PixelRange> scrollBars(const LumaPlane& plane, PixelRange columns, PixelRange rows) {
    const Columns c{plane, sampledRows(rows, plane.height())};
    if (c.rows.size() < 16 || columns.count() < 5) return {};
    const int width = plane.width();
    const int maxWidth = maxStripWidth(width);
    const int bound = static_cast<int>(std::min<std::int64_t>(columns.upperBound - 1, width - 1));
    std::vector<PixelRange> out;
    int x = static_cast<int>(std::max<std::int64_t>(columns.lowerBound + 1, 1));
    while (x < bound) {
        if (c.edges(x - 1, x) < 0.85) {
            ++x;
            continue;
        }
        int k = 1;
        while (x + k < bound && k < maxWidth && c.matching(x + k, x) >= 0.85) ++k;
        const bool tooWide = k >= maxWidth && x + k < bound && c.matching(x + k, x) >= 0.85;
        if (tooWide || k < 3 || x + k >= bound) {
            ++x;
            continue;
        }
        if (c.edges(x + k, x) >= 0.85 && c.matching(x + k, x - 1) >= 0.85) {
            out.push_back({x, x + k});
            x += k + 1;
        } else {
            ++x;
        }
    }
    return out;
}

Walk walk(const LumaPlane& plane, int from, int to, PixelRange rows) {
    const Columns c{plane, sampledRows(rows, plane.height())};
    Walk out;
    if (c.rows.size() < 16) return out;
    const int width = plane.width();
    const int maxStrip = maxStripWidth(width);
    const int g = to < from ? -1 : 1;
    int weak = 0;
    const auto inside = [width](int x) { return x >= 0 && x < width; };
    for (int x = from; x != to; x += g) {
        if (x <= 0 || x >= width - 1 || !inside(x - g)) continue;
        const double edges = c.edges(x - g, x);
        if (edges >= 0.85) {
            if (inside(x + g) && c.matching(x + g, x - g) >= 0.85) {
                out.divider = x;
                return out;
            }
            if (inside(x + 2 * g) && c.matching(x + 2 * g, x - g) >= 0.85) {
                out.divider = x + g;
                return out;
            }
            // A thin strip (a scroll bar) may stand between the bar and its divider.
            int matched = 0;
            bool hitsEdge = false;
            while (true) {
                const int column = x + (matched + 1) * g;
                if (!inside(column)) {
                    hitsEdge = true;
                    break;
                }
                if (c.matching(column, x) < 0.85) break;
                ++matched;
                if (column == 0 || column == width - 1) {
                    hitsEdge = true;
                    break;
                }
                if (matched >= maxStrip) break;
            }
            const int after = x + (matched + 1) * g;
            if (matched >= maxStrip || hitsEdge || matched + 1 < 3 ||
                c.matching(after, x - g) < 0.85) {
                out.divider = x - g;
                return out;
            }
            out.strips.push_back({std::min(x, after - g), std::max(x, after - g) + 1});
            x = after; // the loop's step lands on the second column after the strip
            continue;
        }
        if (edges > 0.2 && ++weak > 6) return out;
    }
    return out;
}

} // namespace ScrollSideRule

namespace ScrollSideRelease {

namespace {

struct Signature {
    std::uint64_t hash = 0;
    bool informative = false;
};

Signature signature(const Bitmap& bitmap, std::int64_t row, PixelRange columns,
                    const std::vector<PixelRange>& skipping) {
    std::uint64_t hash = 14695981039346656037ULL;
    int low = 255, high = 0;
    for (auto x = columns.lowerBound; x < columns.upperBound; ++x) {
        if (std::any_of(skipping.begin(), skipping.end(),
                        [x](const PixelRange& r) { return r.contains(x); }))
            continue;
        const std::uint8_t* p = bitmap.pixel(x, row);
        for (int k = 0; k < 3; ++k) hash = (hash ^ p[k]) * 1099511628211ULL;
        const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
        low = std::min(low, luma);
        high = std::max(high, luma);
    }
    return {hash, high - low > 15};
}

} // namespace

std::int64_t sidebarEnd(const Bitmap& output, const Bitmap& first, PixelRange firstRows,
                        PixelRange columns, const std::vector<PixelRange>& skipping,
                        const std::optional<Edge>& edge, PixelRange run, int maxGap) {
    if (run.isEmpty() || columns.isEmpty()) return run.lowerBound;
    std::unordered_map<std::uint64_t, std::vector<std::int64_t>> firstRowsBySignature;
    std::map<std::int64_t, std::uint64_t> firstSignature;
    for (auto y = firstRows.lowerBound; y < firstRows.upperBound; ++y) {
        const auto s = signature(first, y, columns, skipping);
        if (!s.informative) continue;
        firstSignature[y] = s.hash;
        auto& list = firstRowsBySignature[s.hash];
        if (list.size() < 64) list.push_back(y);
    }
    std::vector<Signature> outputSignatures;
    std::map<std::int64_t, int> votes;
    for (auto h = run.lowerBound; h < run.upperBound; ++h) {
        const auto s = signature(output, h, columns, skipping);
        outputSignatures.push_back(s);
        if (!s.informative) continue;
        if (const auto found = firstRowsBySignature.find(s.hash);
            found != firstRowsBySignature.end())
            for (const auto y : found->second) ++votes[h - y];
    }
    std::optional<std::int64_t> shift;
    int best = 0;
    for (const auto& [candidate, n] : votes)
        if (n > best) {
            shift = candidate;
            best = n;
        }
    if (best < 6) shift.reset();

    std::int64_t end = run.lowerBound;
    int gap = 0;
    for (auto l = run.lowerBound; l < run.upperBound; ++l) {
        const Signature& s = outputSignatures[static_cast<std::size_t>(l - run.lowerBound)];
        bool matches = false;
        if (s.informative && shift) {
            const auto found = firstSignature.find(l - *shift);
            matches = found != firstSignature.end() && found->second == s.hash;
        }
        if (!matches && edge) {
            matches = true;
            for (std::size_t i = 0; i < edge->columns.size() && matches; ++i) {
                const std::uint8_t* p = output.pixel(edge->columns[i], l);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(p[k] - edge->colors[i][std::size_t(k)]) > 12) matches = false;
            }
        }
        if (matches) {
            end = l + 1;
            gap = 0;
        } else if (s.informative && ++gap > maxGap) {
            return end;
        }
    }
    return end;
}

} // namespace ScrollSideRelease

} // namespace vorn
