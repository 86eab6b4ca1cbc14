#include "VornCore/Image/ScanlineFill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorn::ScanlineFill {

int limit(double tolerance) {
    if (!(std::isfinite(tolerance) && tolerance > 0)) return 0;
    return static_cast<int>(std::round(std::min(tolerance, 1.0) * 255));
}

bool matches(std::uint32_t value, std::uint32_t reference, int limit) {
    if (value == reference) return true;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((value >> shift) & 0xff);
        const int b = static_cast<int>((reference >> shift) & 0xff);
        if (std::abs(a - b) > limit) return false;
    }
    return true;
}

std::uint32_t pixel(Pixels pixels, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value,
                pixels.bytes + pixels.stride * static_cast<std::size_t>(y) + 4 * std::size_t(x), 4);
    return value;
}

void fill(Pixels pixels, Mask mask, Box box, std::span<const std::pair<int, int>> seeds,
          std::uint32_t reference, int limit,
          const std::function<void(int left, int right, int y)>& onRun) {
    const auto isSet = [&](int x, int y) {
        return mask.bytes[mask.stride * static_cast<std::size_t>(y) + std::size_t(x)] != 0;
    };
    const auto like = [&](int x, int y) { return matches(pixel(pixels, x, y), reference, limit); };
    std::vector<std::pair<int, int>> stack;
    for (const auto& [x, y] : seeds)
        if (x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1) stack.emplace_back(x, y);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (isSet(x, y) || !like(x, y)) continue;
        int left = x, right = x;
        while (left > box.x0 && !isSet(left - 1, y) && like(left - 1, y)) --left;
        while (right < box.x1 && !isSet(right + 1, y) && like(right + 1, y)) ++right;
        std::memset(mask.bytes + mask.stride * static_cast<std::size_t>(y) + left, 255,
                    static_cast<std::size_t>(right - left + 1));
        if (onRun) onRun(left, right, y);
        for (const int row : {y - 1, y + 1}) {
            if (row < box.y0 || row > box.y1) continue;
            int k = left;
            while (k <= right) {
                if (isSet(k, row) || !like(k, row)) {
                    ++k;
                    continue;
                }
                // One seed per run of the neighbouring row: skip the rest of the run.
                stack.emplace_back(k, row);
                while (k <= right && like(k, row)) ++k;
            }
        }
    }
}

} // namespace vorn::ScanlineFill
