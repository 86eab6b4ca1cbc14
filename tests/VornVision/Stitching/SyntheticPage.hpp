#pragma once

// A tall page of text-like lines in grey, made the same way on every run, and frames that
// show windows of it: the stitching tests' stand-in for a scrolled document.

#include "Platform/Image/Image.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"

#include <cstdint>
#include <vector>

namespace vorn::test {

struct SyntheticPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    // Lines 20 rows apart: 12 rows of glyph-like marks in words between blank gaps. `seed`
    // changes every line, so two pages with different seeds share no row.
    static SyntheticPage text(int width, int height, std::uint32_t seed = 1) {
        SyntheticPage page{width, height,
                           std::vector<std::uint8_t>(std::size_t(width) * height, 245)};
        for (int y = 0; y < height; ++y) {
            const int line = y / 20;
            const int row = y % 20;
            if (row < 4 || row >= 16) continue;
            for (int x = 8; x < width - 8; ++x) {
                const std::uint32_t word = mix(seed, std::uint32_t(line), std::uint32_t(x / 24), 0);
                if (word % 5 == 0) continue; // the gap between words
                const std::uint32_t ink =
                    mix(seed, std::uint32_t(line), std::uint32_t(x / 2), std::uint32_t(row));
                // Marks of several greys, so that a column of text rarely looks the same after
                // a scroll.
                if (ink % 2 == 0)
                    page.bytes[std::size_t(y) * width + x] =
                        static_cast<std::uint8_t>(20 + (ink >> 8) % 6 * 35);
            }
        }
        return page;
    }

    std::uint8_t& at(int x, int y) { return bytes[std::size_t(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return bytes[std::size_t(y) * width + x]; }

    // Rows top ..< top + rows, as a plane or as an opaque image.
    LumaPlane frame(int top, int rows) const {
        return LumaPlane(
            width, rows,
            std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(top) * width,
                                      bytes.begin() + std::ptrdiff_t(top + rows) * width));
    }
    platform::Image image(int top, int rows) const {
        platform::Image out(width, rows, platform::PixelFormat::argb32Premultiplied);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t v = bytes[std::size_t(top + y) * width + x];
                platform::setPixel(out, x, y, {v, v, v, 255});
            }
        return out;
    }

    static std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        std::uint32_t h = a * 0x9e3779b1u ^ b * 0x85ebca77u ^ c * 0xc2b2ae3du ^ d * 0x27d4eb2fu;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return h;
    }
};

} // namespace vorn::test
