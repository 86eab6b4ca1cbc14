#include "VornVision/Pixels/FlatFill.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorn::FlatFill {

namespace {

// The key's bytes in memory order, to compare with pixels as stored.
std::uint32_t referenceWord(std::uint32_t key) {
    const std::array<std::uint8_t, 4> bytes{
        static_cast<std::uint8_t>(key >> 24), static_cast<std::uint8_t>(key >> 16),
        static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key)};
    std::uint32_t word;
    std::memcpy(&word, bytes.data(), 4);
    return word;
}

int distance(const std::uint8_t* pixel, std::uint32_t key) {
    int out = 0;
    for (int k = 0; k < 4; ++k)
        out = std::max(out, std::abs(pixel[k] - static_cast<int>((key >> (24 - 8 * k)) & 0xff)));
    return out;
}

void widen(std::optional<Box>& box, int x, int y) {
    if (!box) {
        box = Box{x, y, x, y};
        return;
    }
    box->x0 = std::min(box->x0, x);
    box->y0 = std::min(box->y0, y);
    box->x1 = std::max(box->x1, x);
    box->y1 = std::max(box->y1, y);
}

} // namespace

std::uint32_t key(const RGBAImage& pixels, std::int64_t index) {
    const std::uint8_t* p = pixels.pixels().data() + 4 * index;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

int limit(double tolerance) { return ScanlineFill::limit(tolerance); }

std::optional<Box> opaqueBox(const RGBAImage& pixels, const std::optional<PixelRect>& area) {
    const PixelRect whole{0, 0, double(pixels.width()), double(pixels.height())};
    const auto cut = area.value_or(whole).integral().clamped({pixels.width(), pixels.height()});
    if (!cut || cut->width < 1 || cut->height < 1) return std::nullopt;
    std::optional<Box> out;
    for (auto y = std::int64_t(cut->y); y < std::int64_t(cut->maxY()); ++y)
        for (auto x = std::int64_t(cut->x); x < std::int64_t(cut->maxX()); ++x)
            if (pixels.pixel(x, y)[3] >= 9) widen(out, int(x), int(y));
    return out;
}

std::vector<std::int64_t> border(const Box& box, std::int64_t width) {
    std::vector<std::int64_t> out;
    for (std::int64_t x = box.x0; x <= box.x1; ++x) {
        out.push_back(box.y0 * width + x);
        if (box.y1 != box.y0) out.push_back(box.y1 * width + x);
    }
    for (std::int64_t y = box.y0 + 1; y <= box.y1 - 1; ++y) {
        out.push_back(y * width + box.x0);
        if (box.x1 != box.x0) out.push_back(y * width + box.x1);
    }
    return out;
}

std::vector<std::uint8_t> fill(const RGBAImage& pixels, const std::vector<std::int64_t>& seeds,
                               std::uint32_t reference, int limit, const Box& box) {
    const std::int64_t width = pixels.width();
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * pixels.height()), 0);
    std::vector<std::pair<int, int>> positions;
    positions.reserve(seeds.size());
    for (const std::int64_t seed : seeds)
        positions.emplace_back(static_cast<int>(seed % width), static_cast<int>(seed / width));
    ScanlineFill::fill({pixels.pixels().data(), static_cast<std::size_t>(4 * width)},
                       {mask.data(), static_cast<std::size_t>(width)}, box, positions,
                       referenceWord(reference), limit);
    return mask;
}

void removeHoles(std::vector<std::uint8_t>& mask, const RGBAImage& pixels, const Box& box,
                 std::uint32_t reference, int limit, double maximumShare) {
    const std::int64_t width = pixels.width();
    std::int64_t filled = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (mask[static_cast<std::size_t>(y * width + x)]) ++filled;
    const double share = maximumShare * static_cast<double>(box.area() - filled);
    if (!(share >= 1)) return;
    const auto maxHole = static_cast<std::int64_t>(share);

    const std::uint32_t word = referenceWord(reference);
    const auto candidate = [&](int x, int y) {
        const auto index = static_cast<std::size_t>(y * width + x);
        std::uint32_t value;
        std::memcpy(&value, pixels.pixels().data() + 4 * index, 4);
        return mask[index] == 0 && ScanlineFill::matches(value, word, limit);
    };
    std::vector<std::uint8_t> visited(mask.size(), 0);
    std::vector<std::int64_t> stack;
    std::vector<std::int64_t> members;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const std::int64_t start = y * width + x;
            if (visited[static_cast<std::size_t>(start)] || !candidate(x, y)) continue;
            visited[static_cast<std::size_t>(start)] = 1;
            stack.assign(1, start);
            members.clear();
            std::int64_t size = 0;
            while (!stack.empty()) {
                const std::int64_t index = stack.back();
                stack.pop_back();
                // The whole pocket is visited, but only enough members to judge it are kept.
                if (++size <= maxHole + 1) members.push_back(index);
                const int px = static_cast<int>(index % width);
                const int py = static_cast<int>(index / width);
                const auto push = [&](int nx, int ny) {
                    if (nx < box.x0 || nx > box.x1 || ny < box.y0 || ny > box.y1) return;
                    const auto n = static_cast<std::size_t>(ny * width + nx);
                    if (visited[n] || !candidate(nx, ny)) return;
                    visited[n] = 1;
                    stack.push_back(static_cast<std::int64_t>(n));
                };
                push(px - 1, py);
                push(px + 1, py);
                push(px, py - 1);
                push(px, py + 1);
            }
            if (size <= maxHole)
                for (const std::int64_t member : members)
                    mask[static_cast<std::size_t>(member)] = 255;
        }
}

Kept keptMask(const std::vector<std::uint8_t>& fill, const RGBAImage& pixels, const Box& box,
              std::uint32_t reference) {
    const std::int64_t width = pixels.width();
    const std::int64_t height = pixels.height();
    Kept out{std::vector<std::uint8_t>(fill.size(), 0), std::nullopt, 0};
    const auto filledAt = [&](std::int64_t x, std::int64_t y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               fill[static_cast<std::size_t>(y * width + x)] != 0;
    };
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            if (filledAt(x, y)) continue;
            int alpha = 255;
            if (filledAt(x - 1, y) || filledAt(x + 1, y) || filledAt(x, y - 1) ||
                filledAt(x, y + 1)) {
                const int own = distance(pixels.pixel(x, y), reference);
                int strongest = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::int64_t nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || filledAt(nx, ny))
                            continue;
                        strongest = std::max(strongest, distance(pixels.pixel(nx, ny), reference));
                    }
                if (strongest >= 1)
                    alpha = std::clamp((own * 255 + strongest / 2) / strongest, 1, 255);
            }
            out.mask[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(alpha);
            ++out.kept;
            widen(out.bounds, x, y);
        }
    return out;
}

std::optional<Box> bounds(const std::vector<std::uint8_t>& mask, std::int64_t width,
                          std::int64_t height, int threshold) {
    std::optional<Box> out;
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x)
            if (mask[static_cast<std::size_t>(y * width + x)] > threshold)
                widen(out, static_cast<int>(x), static_cast<int>(y));
    return out;
}

} // namespace vorn::FlatFill
