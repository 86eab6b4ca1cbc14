#pragma once

#include "Platform/Image/Image.hpp"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <string>
#include <utility>

namespace vorn::testing {

// A code drawn by the engine's own writer, `scale` pixels per module (and `barHeight` pixels tall
// for linear codes), black on white at (left, top) of a white canvas. The canvas leaves a quiet
// zone around the code when the offsets are large enough.
struct DrawnCode {
    ZXing::BarcodeFormat format;
    std::string contents;
    int scale = 4;
    int left = 40;
    int top = 40;
    int barHeight = 60;
    bool quarterTurn = false; // turned a quarter turn clockwise: its top edge on the right
};

inline ZXing::BitMatrix modulesOf(const DrawnCode& code) {
    return ZXing::MultiFormatWriter(code.format).setMargin(0).encode(code.contents, 0, 0);
}

inline bool isLinear(ZXing::BarcodeFormat format) {
    return (ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes) & format) == format;
}

// The drawn code's size in pixels.
// The code's own size in pixels, before any turn.
inline std::pair<int, int> codeSize(const DrawnCode& code) {
    const auto modules = modulesOf(code);
    const int height = isLinear(code.format) ? code.barHeight : modules.height() * code.scale;
    return {modules.width() * code.scale, height};
}

inline void draw(platform::Image& canvas, const DrawnCode& code,
                 platform::RGBA8 ink = {0, 0, 0, 255}) {
    const auto modules = modulesOf(code);
    const auto [width, height] = codeSize(code);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int row = isLinear(code.format) ? 0 : y / code.scale;
            if (!modules.get(x / code.scale, row)) continue;
            if (code.quarterTurn)
                platform::setPixel(canvas, code.left + height - 1 - y, code.top + x, ink);
            else
                platform::setPixel(canvas, code.left + x, code.top + y, ink);
        }
}

inline platform::Image
whiteCanvas(int width, int height,
            platform::PixelFormat format = platform::PixelFormat::argb32Premultiplied) {
    platform::Image canvas(width, height, format);
    auto* pixels = canvas.mutablePixels();
    std::fill(pixels, pixels + canvas.byteCount(), std::uint8_t{0xFF});
    return canvas;
}

} // namespace vorn::testing
