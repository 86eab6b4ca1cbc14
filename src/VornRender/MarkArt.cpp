#include "VornRender/MarkArt.hpp"

#include "Platform/Text/TextLayout.hpp"
#include "VornRender/SplitMix64.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn {

const std::optional<platform::Image>& MarkArt::icon() {
    static const std::optional<platform::Image> none;
    return none;
}

platform::FontDescription MarkArt::captionFont(double fontSize) {
    platform::FontDescription font;
    font.size = fontSize;
    font.weight = 700;
    return font;
}

double MarkArt::captionWidth(double fontSize) {
    return platform::measureText(std::string(caption), captionFont(fontSize)).width;
}

std::optional<platform::Rect> MarkArt::placement(CanvasMark::Corner corner,
                                                 const platform::Rect& frame,
                                                 const platform::Rect& image, double unit) {
    const bool top =
        corner == CanvasMark::Corner::topLeft || corner == CanvasMark::Corner::topRight;
    const bool left =
        corner == CanvasMark::Corner::topLeft || corner == CanvasMark::Corner::bottomLeft;
    const double t42 = captionWidth(42);
    // The pill with half a height of margin on both sides.
    const double r = (t42 + 138 + 50) / 100 + 1;
    const double hmax = std::max(0.032 * std::min(frame.width, frame.height), 14 * unit);
    const double vertical = top ? image.minY() - frame.minY() : frame.maxY() - image.maxY();
    const double h1 = std::min(frame.width / r, std::min(vertical / 2, hmax));
    const double horizontal = left ? image.minX() - frame.minX() : frame.maxX() - image.maxX();
    const double h2 = std::min(frame.height * 0.5, std::min(horizontal / r, hmax));
    const double h = std::max(h1, h2);
    if (!std::isfinite(h) || h < 10 * unit) return std::nullopt;
    const double w = 0.5 * h + 0.28 * h + 0.3 * h + 0.8 * h + captionWidth(0.42 * h);
    const double x = left ? frame.minX() + 0.5 * h : frame.maxX() - 0.5 * h - w;
    const double y = top ? frame.minY() + 0.5 * h : frame.maxY() - 0.5 * h - h;
    return platform::Rect{x, y, w, h};
}

const std::vector<std::uint8_t>& GrainTile::noise() {
    static const std::vector<std::uint8_t> levels = [] {
        std::vector<std::uint8_t> bytes(std::size_t(side) * side);
        SplitMix64 generator{0x6A09E667F3BCC908ULL};
        for (std::uint8_t& byte : bytes) {
            const unsigned first = generator.next() & 0xff;
            const unsigned second = generator.next() & 0xff;
            byte = std::uint8_t((first + second) / 2);
        }
        return bytes;
    }();
    return levels;
}

const std::optional<platform::Image>& GrainTile::image() {
    static const std::optional<platform::Image> tile = []() -> std::optional<platform::Image> {
        try {
            platform::Image out(side, side, platform::PixelFormat::argb32Premultiplied);
            const std::vector<std::uint8_t>& levels = noise();
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const std::uint8_t grey = levels[std::size_t(y * side + x)];
                    platform::setPixel(out, x, y, {grey, grey, grey, 255});
                }
            return out;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }();
    return tile;
}

} // namespace vorn
