#include "VornRender/WallpaperArt.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "VornRender/SplitMix64.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::WallpaperArt {

namespace {

platform::Color rgb(std::uint32_t value, double alpha = 1) {
    return platform::Color::sRGB(((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0,
                                 (value & 0xff) / 255.0, alpha);
}

// The grey levels are linear light; the tile is stored as the sRGB levels that show them.
std::uint8_t encodedGrey(std::uint8_t linear) {
    const double v = linear / 255.0;
    const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return std::uint8_t(std::clamp(std::lround(encoded * 255), 0L, 255L));
}

} // namespace

const std::map<std::string, Design>& designs() {
    static const std::map<std::string, Design> table{
        {"night-shift",
         {0x0E1A0C,
          0x030503,
          135,
          {{0xA3FC05, 0.3, 0.12, 0.08, 0.7},
           {0x3F7A00, 0.5, 0.92, 0.98, 0.8},
           {0xA3FC05, 0.1, 0.88, 0.18, 0.45}},
          0.07}},
        {"bayou-dusk",
         {0x1B1236,
          0x0B2A2A,
          90,
          {{0xFF7A45, 0.55, 0.2, 0.86, 0.7},
           {0xC2408F, 0.45, 0.78, 0.55, 0.7},
           {0xFFC46B, 0.35, 0.5, 1.0, 0.5},
           {0x2E6E5E, 0.5, 0.98, 1.02, 0.6}},
          0.06}},
        {"reradeza",
         {0xFF6A13,
          0xB83A00,
          135,
          {{0xFFB067, 0.6, 0.1, 0.1, 0.7},
           {0x151413, 0.5, 1.0, 1.0, 0.8},
           {0xFF8A45, 0.4, 0.8, 0.2, 0.5}},
          0.07}},
        {"aurora",
         {0x07121F,
          0x0B1E2B,
          90,
          {{0x2DE1A2, 0.5, 0.2, 0.3, 0.7},
           {0x7B5CFF, 0.5, 0.8, 0.62, 0.7},
           {0x12B5CB, 0.35, 0.5, 0.0, 0.6}},
          0.06}},
        {"deep-ocean",
         {0x0A2A6B,
          0x031033,
          135,
          {{0x2F80ED, 0.55, 0.1, 0.1, 0.7},
           {0x56CCF2, 0.35, 0.9, 0.3, 0.55},
           {0x0B1A4A, 0.6, 0.6, 1.0, 0.7}},
          0.06}},
        {"midnight",
         {0x14142B,
          0x05050F,
          135,
          {{0x4B3FD6, 0.45, 0.85, 0.1, 0.7}, {0xB2399B, 0.3, 0.1, 0.95, 0.6}},
          0.06}},
        {"graphite",
         {0x2B2D31,
          0x141517,
          135,
          {{0x50545C, 0.5, 0.2, 0.1, 0.8}, {0x0D0E10, 0.5, 0.9, 1.0, 0.7}},
          0.05}},
        {"peach-fizz",
         {0xFFD3B6,
          0xFF9A8B,
          135,
          {{0xFFF1E0, 0.7, 0.15, 0.15, 0.6},
           {0xFF6F91, 0.4, 0.9, 0.9, 0.7},
           {0xFFC75F, 0.45, 0.85, 0.12, 0.5}},
          0.05}},
        {"lavender-haze",
         {0xE6E0FF,
          0xC7B8FF,
          135,
          {{0xFFFFFF, 0.6, 0.2, 0.2, 0.6},
           {0xA0E7FF, 0.45, 0.9, 0.8, 0.6},
           {0xF7B2E1, 0.45, 0.1, 0.9, 0.6}},
          0.04}},
        {"citrus",
         {0xF4FFB0,
          0xC6F432,
          135,
          {{0xFFFFFF, 0.55, 0.15, 0.1, 0.55},
           {0xA3FC05, 0.5, 0.85, 0.85, 0.7},
           {0xFFE066, 0.45, 0.85, 0.1, 0.5}},
          0.04}},
        {"cloud",
         {0xF7F8FA,
          0xE4E7EC,
          90,
          {{0xFFFFFF, 0.8, 0.25, 0.2, 0.6}, {0xD5DAE3, 0.6, 0.85, 0.9, 0.6}},
          0.03}},
    };
    return table;
}

const Design& fallback() {
    static const Design design{0x3A3D44, 0x1C1D21, 90, {}, 0};
    return design;
}

const std::vector<std::uint8_t>& grainNoise() {
    static const std::vector<std::uint8_t> noise = [] {
        std::vector<std::uint8_t> bytes(96 * 96);
        SplitMix64 generator{SplitMix64::gamma};
        for (std::uint8_t& byte : bytes) byte = std::uint8_t(generator.next() & 0xff);
        return bytes;
    }();
    return noise;
}

const std::optional<platform::Image>& grainTile() {
    static const std::optional<platform::Image> tile = []() -> std::optional<platform::Image> {
        try {
            platform::Image image(96, 96, platform::PixelFormat::argb32Premultiplied);
            const std::vector<std::uint8_t>& noise = grainNoise();
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 96; ++x) {
                    const std::uint8_t grey = encodedGrey(noise[std::size_t(y * 96 + x)]);
                    platform::setPixel(image, x, y, {grey, grey, grey, 255});
                }
            return image;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }();
    return tile;
}

double grainCell(double longerSide) { return std::min(std::max(longerSide / 12, 48.0), 160.0); }

void draw(const Design& design, platform::GraphicsContext& context, const platform::Rect& rect) {
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    context.saveState();
    context.clipToRect(rect);

    const double theta = design.angle * M_PI / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    const double half = (std::abs(c * rect.width) + std::abs(s * rect.height)) * 0.5;
    const platform::Point mid = rect.center();
    platform::Gradient gradient;
    gradient.stops = {{0, rgb(design.from)}, {1, rgb(design.to)}};
    context.drawLinearGradient(gradient, {mid.x - c * half, mid.y - s * half},
                               {mid.x + c * half, mid.y + s * half}, platform::GradientExtend::pad);

    const double longer = std::max(rect.width, rect.height);
    for (const Glow& glow : design.glows) {
        platform::Gradient radial;
        radial.stops = {{0, rgb(glow.color, glow.alpha)},
                        {0.45, rgb(glow.color, glow.alpha * 0.45)},
                        {1, rgb(glow.color, 0)}};
        const platform::Point centre{rect.minX() + glow.x * rect.width,
                                     rect.minY() + glow.y * rect.height};
        context.drawRadialGradient(radial, centre, 0, centre, longer * glow.radius,
                                   platform::GradientExtend::none);
    }

    if (design.grain > 0 && grainTile()) {
        context.setAlpha(design.grain);
        context.setBlendMode(platform::BlendMode::overlay);
        context.setInterpolationQuality(platform::InterpolationQuality::none);
        const double cell = grainCell(longer);
        for (double y = rect.minY(); y < rect.maxY(); y += cell)
            for (double x = rect.minX(); x < rect.maxX(); x += cell)
                context.drawImage(*grainTile(), {x, y, cell, cell});
    }
    context.restoreState();
}

bool draw(const std::string& id, platform::GraphicsContext& context, const platform::Rect& rect) {
    const auto& table = designs();
    const auto found = table.find(id);
    draw(found != table.end() ? found->second : fallback(), context, rect);
    return found != table.end();
}

std::optional<platform::Image> image(const std::string& id, int width, int height) {
    if (width < 1 || height < 1) return std::nullopt;
    try {
        platform::GraphicsContext bitmap(width, height);
        draw(id, bitmap, {0, 0, double(width), double(height)});
        return std::move(bitmap).makeImage();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn::WallpaperArt
