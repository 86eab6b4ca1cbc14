#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace vorn {

// The one scan-line flood fill over 32-bit pixels, shared by the paint bucket and background
// removal. Two pixels match when each of their four bytes differs by at most the limit; byte
// order does not matter so long as pixels and reference share it. Stateless; any thread.
namespace ScanlineFill {

// Rows of 4-byte pixels and rows of one mask byte per pixel (255 filled), each with its stride.
struct Pixels {
    const std::uint8_t* bytes = nullptr;
    std::size_t stride = 0;
};
struct Mask {
    std::uint8_t* bytes = nullptr;
    std::size_t stride = 0;
};

// Inclusive pixel bounds.
struct Box {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    std::int64_t area() const { return std::int64_t{x1 - x0 + 1} * (y1 - y0 + 1); }
    PixelRect rect() const {
        return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
    }
    bool operator==(const Box&) const = default;
};

// 0...255: round(min(tolerance, 1) × 255) for a positive finite tolerance, else 0.
int limit(double tolerance);

bool matches(std::uint32_t value, std::uint32_t reference, int limit);

// The 32-bit word of a pixel as stored, for use as a reference.
std::uint32_t pixel(Pixels pixels, int x, int y);

// Sets to 255 every pixel 4-connected to a seed that matches the reference, never leaving the
// box; seeds outside the box are ignored. Whole runs are set at once and `onRun`, when given,
// hears each (left, right, row). Uses an explicit stack: no input can exhaust the call stack.
void fill(Pixels pixels, Mask mask, Box box, std::span<const std::pair<int, int>> seeds,
          std::uint32_t reference, int limit,
          const std::function<void(int left, int right, int y)>& onRun = {});

} // namespace ScanlineFill

} // namespace vorn
