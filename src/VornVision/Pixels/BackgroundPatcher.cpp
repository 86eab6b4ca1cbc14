#include "VornVision/Pixels/BackgroundPatcher.hpp"

#include "VornCore/Color/ColorContrast.hpp"
#include "VornVision/Pixels/PixelRegion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

using Triple = std::array<double, 3>; // red, green, blue on the 0...255 scale
using Line = std::vector<Triple>;

Triple median(std::vector<Triple> values) {
    if (values.empty()) return {255, 255, 255};
    Triple out{};
    const std::size_t n = values.size();
    for (int k = 0; k < 3; ++k) {
        std::vector<double> channel;
        for (const Triple& t : values) channel.push_back(t[k]);
        std::sort(channel.begin(), channel.end());
        out[k] = n % 2 == 1 ? channel[n / 2] : (channel[n / 2 - 1] + channel[n / 2]) / 2;
    }
    return out;
}

ColorContrast::OKLab oklab(const Triple& t) {
    return ColorContrast::oklab(ColorContrast::SRGB{t[0] / 255, t[1] / 255, t[2] / 255}.clamped());
}

// How far a line strays from its straight-line trend: the 90th-percentile OKLab distance.
double residual(const Line& line) {
    const std::size_t n = line.size();
    if (n < 3) return 0;
    const double meanT = static_cast<double>(n - 1) / 2;
    Triple mean{}, slope{};
    double denominator = 0;
    for (std::size_t t = 0; t < n; ++t) {
        denominator += (double(t) - meanT) * (double(t) - meanT);
        for (int k = 0; k < 3; ++k) mean[k] += line[t][k] / double(n);
    }
    for (int k = 0; k < 3; ++k) {
        double numerator = 0;
        for (std::size_t t = 0; t < n; ++t)
            numerator += (double(t) - meanT) * (line[t][k] - mean[k]);
        slope[k] = denominator == 0 ? 0 : numerator / denominator;
    }
    std::vector<double> distances;
    for (std::size_t t = 0; t < n; ++t) {
        Triple fitted{};
        for (int k = 0; k < 3; ++k) fitted[k] = mean[k] + slope[k] * (double(t) - meanT);
        distances.push_back(oklab(line[t]).distance(oklab(fitted)));
    }
    std::sort(distances.begin(), distances.end());
    return distances[std::min(n - 1, static_cast<std::size_t>(std::floor(0.9 * double(n))))];
}

} // namespace

bool BackgroundPatch::looksClean() const { return roughness <= BackgroundPatcher::roughLimit; }

std::optional<SRGBColor> BackgroundPatch::color(int x, int y) const {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return std::nullopt;
    const auto region = PixelRegion::make(image, {double(x), double(y), 1, 1});
    if (!region) return std::nullopt;
    return region->color(0, 0);
}

namespace BackgroundPatcher {

std::optional<BackgroundPatch> patch(const platform::Image& image, const PixelRect& hole,
                                     int margin) {
    const PixelSize size{image.width(), image.height()};
    const auto area = hole.outset(margin).integral().clamped(size);
    if (!area || area->width < 1 || area->height < 1) return std::nullopt;
    const auto sampling = area->outset(2).clamped(size);
    if (!sampling) return std::nullopt;
    const auto region = PixelRegion::make(image, *sampling);
    if (!region) return std::nullopt;

    const int x0 = int(area->x), y0 = int(area->y);
    const int x1 = int(area->maxX()), y1 = int(area->maxY());
    const int w = x1 - x0, h = y1 - y0;
    const int sx = int(sampling->x), sy = int(sampling->y);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = region->pixel(x - sx, y - sy);
        return Triple{double(p[0]), double(p[1]), double(p[2])};
    };
    // Each side from the two lines outside it, and the one line touching the hole for roughness.
    const auto rowSide = [&](int nearRow, int farRow, Line& sampled, Line& touching) {
        for (int x = x0; x < x1; ++x) {
            sampled.push_back(median({at(x, nearRow), at(x, farRow)}));
            touching.push_back(at(x, nearRow));
        }
    };
    const auto columnSide = [&](int nearColumn, int farColumn, Line& sampled, Line& touching) {
        for (int y = y0; y < y1; ++y) {
            sampled.push_back(median({at(nearColumn, y), at(farColumn, y)}));
            touching.push_back(at(nearColumn, y));
        }
    };
    Line top, bottom, left, right, topEdge, bottomEdge, leftEdge, rightEdge;
    const bool hasTop = y0 >= 2, hasBottom = image.height() >= y1 + 2;
    const bool hasLeft = x0 >= 2, hasRight = image.width() >= x1 + 2;
    if (hasTop) rowSide(y0 - 1, y0 - 2, top, topEdge);
    if (hasBottom) rowSide(y1, y1 + 1, bottom, bottomEdge);
    if (hasLeft) columnSide(x0 - 1, x0 - 2, left, leftEdge);
    if (hasRight) columnSide(x1, x1 + 1, right, rightEdge);
    const int sides = int(hasTop) + int(hasBottom) + int(hasLeft) + int(hasRight);
    if (sides == 0) return std::nullopt;
    if (!hasTop) top = bottom;
    if (!hasBottom) bottom = top;
    if (!hasLeft) left = right;
    if (!hasRight) right = left;
    const bool vertical = !top.empty();
    const bool horizontal = !left.empty();

    platform::Image out;
    try {
        out = platform::Image(w, h, platform::PixelFormat::rgb24,
                              image.colorSpace().isRGB() ? image.colorSpace()
                                                         : platform::ColorSpace::sRGB());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::array<Triple, 4> corners{};
    if (vertical && horizontal)
        for (int c = 0; c < 3; ++c) {
            corners[0][c] = (top[0][c] + left[0][c]) / 2;
            corners[1][c] = (top[w - 1][c] + right[0][c]) / 2;
            corners[2][c] = (bottom[0][c] + left[h - 1][c]) / 2;
            corners[3][c] = (bottom[w - 1][c] + right[h - 1][c]) / 2;
        }
    for (int j = 0; j < h; ++j) {
        std::uint8_t* row = out.mutableRow(j);
        const double v = double(j + 1) / double(h + 1);
        for (int k = 0; k < w; ++k) {
            const double u = double(k + 1) / double(w + 1);
            std::array<int, 3> value{};
            for (int c = 0; c < 3; ++c) {
                double x = 0;
                if (vertical && horizontal)
                    x = (1 - v) * top[k][c] + v * bottom[k][c] + (1 - u) * left[j][c] +
                        u * right[j][c] -
                        ((1 - v) * (1 - u) * corners[0][c] + (1 - v) * u * corners[1][c] +
                         v * (1 - u) * corners[2][c] + v * u * corners[3][c]);
                else if (vertical)
                    x = (1 - v) * top[k][c] + v * bottom[k][c];
                else
                    x = (1 - u) * left[j][c] + u * right[j][c];
                value[c] = std::clamp(static_cast<int>(std::round(x)), 0, 255);
            }
            const std::uint32_t word = 0xff000000u | std::uint32_t(value[0]) << 16 |
                                       std::uint32_t(value[1]) << 8 | std::uint32_t(value[2]);
            std::memcpy(row + 4 * k, &word, 4);
        }
    }

    double roughness = 0;
    for (const Line* edge : {&topEdge, &bottomEdge, &leftEdge, &rightEdge})
        if (!edge->empty()) roughness = std::max(roughness, residual(*edge));
    return BackgroundPatch{*area, std::move(out), roughness, sides};
}

} // namespace BackgroundPatcher

} // namespace vorn
