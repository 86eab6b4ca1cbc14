#include "VornVision/Stitching/ScrollLayoutShift.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorn::ScrollLayoutShift {

std::optional<int> splitRow(const LumaPlane& previous, const LumaPlane& current, int offset,
                            PixelRange rows, PixelRange columns) {
    if (offset < 1 || previous.width() != current.width() || previous.height() != current.height())
        return std::nullopt;
    const auto& sampleColumns = current.sampleColumns();
    std::vector<int> used;
    for (std::size_t k = 0; k < sampleColumns.size(); ++k)
        if (sampleColumns[k] >= columns.lowerBound && sampleColumns[k] < columns.upperBound)
            used.push_back(static_cast<int>(k));
    if (used.size() < 4) return std::nullopt;
    const int n = static_cast<int>(used.size());
    const int allowed = static_cast<int>(0.04 * n);
    const int first = static_cast<int>(std::max<std::int64_t>(rows.lowerBound, 0));
    const int last = static_cast<int>(std::min<std::int64_t>(rows.upperBound, current.height()) -
                                      offset); // exclusive
    if (last - first < 64) return std::nullopt;

    const auto spread = [&](const LumaPlane& plane, int r) {
        const std::uint8_t* s = plane.sampleRow(r);
        int low = 255, high = 0;
        for (const int k : used) {
            low = std::min<int>(low, s[k]);
            high = std::max<int>(high, s[k]);
        }
        return high - low;
    };
    const auto differing = [&](int r, int p) {
        const std::uint8_t* c = current.sampleRow(r);
        const std::uint8_t* q = previous.sampleRow(p);
        int count = 0;
        for (const int k : used) count += std::abs(c[k] - q[k]) >= 13 ? 1 : 0;
        return count;
    };
    struct Record {
        int y;
        bool match;
    };
    std::vector<Record> records;
    for (int r = first; r < last; ++r) {
        if (spread(current, r) > 15) {
            if (differing(r, r) <= allowed) continue; // stayed in place
        } else if (spread(previous, r + offset) <= 15) {
            continue; // flat in both frames: proves nothing either way
        }
        records.push_back({r, differing(r, r + offset) <= allowed});
    }
    const int count = static_cast<int>(records.size());
    if (count < 64) return std::nullopt;
    std::vector<int> unmatchedFrom(std::size_t(count) + 1, 0);
    for (int k = count - 1; k >= 0; --k)
        unmatchedFrom[std::size_t(k)] =
            unmatchedFrom[std::size_t(k) + 1] + (records[std::size_t(k)].match ? 0 : 1);
    for (int k = 32; k < count; ++k) {
        if (records[std::size_t(k)].match) continue;
        const int remaining = count - k;
        if (remaining < 32) return std::nullopt;
        int unmatchedBefore = 0;
        for (int i = k - 32; i < k; ++i) unmatchedBefore += records[std::size_t(i)].match ? 0 : 1;
        if (unmatchedBefore > 3) continue;
        if (remaining / 2 > unmatchedFrom[std::size_t(k)]) continue;
        int start = k;
        while (start > 0 && !records[std::size_t(start) - 1].match) --start;
        return std::max(first, records[std::size_t(start)].y + offset - 12);
    }
    return std::nullopt;
}

} // namespace vorn::ScrollLayoutShift
