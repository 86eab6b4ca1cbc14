#include "VornRender/LeaderLine.hpp"

#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace vorn {

using namespace render;

namespace {

RGBAColor opaque(RGBAColor color) {
    color.alpha = 255;
    return color;
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

std::uint8_t flattened(double premultiplied, double alpha) {
    return static_cast<std::uint8_t>(
        std::min(255.0, std::round(premultiplied + (1 - alpha / 255) * 255)));
}

} // namespace

RGBAColor LeaderLine::color(const RGBAColor& fill, const RGBAColor& border) {
    if (fill.alpha >= 128 && RGBAColors::white.contrastRatio(opaque(fill)) >= 1.2)
        return opaque(fill);
    return opaque(border);
}

std::vector<platform::Point> LeaderLine::samplePoints(platform::Point from, platform::Point to,
                                                      double side, double step,
                                                      const PixelRect& skip) {
    std::vector<platform::Point> points;
    const double length = distance(from, to);
    if (!(length > 0) || !(step > 0)) return points;
    const platform::Point d{(to.x - from.x) / length, (to.y - from.y) / length};
    const platform::Point n{-d.y, d.x};
    const platform::Rect skipped = toRect(skip);
    for (double s = 0; s <= length; s += step) {
        const platform::Point p{from.x + s * d.x, from.y + s * d.y};
        if (p.x >= skipped.minX() && p.x < skipped.maxX() && p.y >= skipped.minY() &&
            p.y < skipped.maxY())
            continue;
        points.push_back(p);
        points.push_back({p.x + side * n.x, p.y + side * n.y});
        points.push_back({p.x - side * n.x, p.y - side * n.y});
    }
    return points;
}

std::optional<RGBAColor> LeaderLine::casing(const RGBAColor& line,
                                            const std::vector<RGBAColor>& samples) {
    const RGBAColor solid = opaque(line);
    if (samples.empty()) return std::nullopt;
    std::vector<double> poor;
    for (const RGBAColor& sample : samples)
        if (solid.contrastRatio(sample) < 3) poor.push_back(sample.relativeLuminance());
    if (!(double(poor.size()) > 0.08 * double(samples.size()))) return std::nullopt;
    std::sort(poor.begin(), poor.end());
    const double backdrop = poor[poor.size() / 2];
    const auto score = [&](const RGBAColor& casingColor) {
        return std::min(casingColor.contrastRatio(solid),
                        contrast(casingColor.relativeLuminance(), backdrop));
    };
    return score(RGBAColors::white) >= score(darkCasing) ? RGBAColors::white : darkCasing;
}

std::vector<RGBAColor> LeaderLine::backdropColors(RenderSession& session,
                                                  const std::vector<platform::Point>& points) {
    const platform::Image& image = session.original;
    const auto area = toRect(session.layout.crop)
                          .intersected({0, 0, double(image.width()), double(image.height())});
    std::vector<RGBAColor> colors;
    if (!area) return colors;
    std::map<std::pair<long long, long long>, std::vector<platform::Point>> tiles;
    for (const platform::Point& p : points) {
        if (!isFinite(p) || !(p.x >= area->minX() && p.x < area->maxX() && p.y >= area->minY() &&
                              p.y < area->maxY()))
            continue;
        tiles[{static_cast<long long>(std::floor(p.x / 256)),
               static_cast<long long>(std::floor(p.y / 256))}]
            .push_back(p);
    }
    if (tiles.empty()) return colors;
    const platform::Image& source = session.sources().sample();
    for (const auto& [key, inTile] : tiles) {
        const auto tile =
            platform::Rect{double(key.first) * 256, double(key.second) * 256, 256, 256}.intersected(
                *area);
        if (!tile) continue;
        const PixelRect whole = toPixelRect(*tile).integral();
        if (whole.width < 1 || whole.height < 1) continue;
        for (const platform::Point& p : inTile) {
            const int column =
                std::clamp(int(std::floor(p.x - whole.minX())), 0, int(whole.width) - 1);
            const int row =
                std::clamp(int(std::floor(p.y - whole.minY())), 0, int(whole.height) - 1);
            const int x = int(whole.minX()) + column, y = int(whole.minY()) + row;
            if (x < 0 || y < 0 || x >= source.width() || y >= source.height()) continue;
            const platform::RGBA8 pixel = platform::pixelAt(source, x, y);
            const double alpha = pixel.a;
            // The pixel read back as premultiplied bytes, then laid over white.
            const auto premultiplied = [&](std::uint8_t c) { return std::round(c * alpha / 255); };
            colors.push_back({flattened(premultiplied(pixel.r), alpha),
                              flattened(premultiplied(pixel.g), alpha),
                              flattened(premultiplied(pixel.b), alpha), 255});
        }
    }
    return colors;
}

} // namespace vorn
