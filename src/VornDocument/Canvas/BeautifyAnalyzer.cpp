#include "VornDocument/Canvas/BeautifyAnalyzer.hpp"

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/Image/Image.hpp"
#include "VornDocument/Canvas/BeautifyLook.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace vorn {

namespace {

using ColorContrast::OKLab;

constexpr std::uint8_t whiteBelowAlpha = 9;
constexpr int minimumRegionSide = 4;
constexpr double borderLimit = 0.9;
constexpr double uniformDistance = 0.02;
constexpr double outlierShare = 0.005;
constexpr std::uint8_t edgeSampleAlpha = 128;
constexpr int denseSamplingSpan = 800;
constexpr int samplesPerSide = 400;
constexpr double minimumLightnessSpread = 0.03;
constexpr double spreadStep = 0.015;

std::uint32_t word32(const std::uint8_t* row, int x) {
    std::uint32_t word = 0;
    std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, sizeof word);
    return word;
}

std::uint8_t eightBits(std::uint16_t value) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(value) + 128) / 257);
}

std::uint16_t component16(const std::uint8_t* row, int x, int index) {
    std::uint16_t value = 0;
    std::memcpy(&value, row + static_cast<std::size_t>(x) * 8 + static_cast<std::size_t>(index) * 2,
                sizeof value);
    return value;
}

bool hasAlpha(platform::PixelFormat format) { return format != platform::PixelFormat::rgb24; }

std::uint8_t alphaAt(const platform::Image& image, const std::uint8_t* row, int x) {
    switch (image.format()) {
    case platform::PixelFormat::argb32Premultiplied:
        return static_cast<std::uint8_t>(word32(row, x) >> 24);
    case platform::PixelFormat::rgb24:
        return 255;
    case platform::PixelFormat::a8:
        return row[x];
    case platform::PixelFormat::rgba64Premultiplied:
        return eightBits(component16(row, x, 3));
    }
    return 255;
}

// Components 0...255 with halves away from zero, a component at or below 0 being 0.
RGBAColor opaqueColor(const ColorContrast::SRGB& srgb) {
    const auto channel = [](double c) -> std::uint8_t {
        if (!(c > 0)) return 0;
        return static_cast<std::uint8_t>(std::round(std::min(c, 1.0) * 255));
    };
    return {channel(srgb.red), channel(srgb.green), channel(srgb.blue), 255};
}

OKLab labOf(const RGBAColor& color) {
    return ColorContrast::oklab(
        ColorContrast::SRGB{color.red / 255.0, color.green / 255.0, color.blue / 255.0});
}

// The rectangle's edges cut to whole numbers towards zero.
struct Truncated {
    int minX, maxX, minY, maxY;
};

// Kept within the pixels as well: a region reaching past the picture reads only what is there.
Truncated truncated(const PixelRect& region, int width, int height) {
    const auto cut = [](double value, int limit) {
        if (std::isnan(value)) return 0;
        return static_cast<int>(std::trunc(std::clamp(value, 0.0, static_cast<double>(limit))));
    };
    return {cut(region.minX(), width), cut(region.maxX(), width), cut(region.minY(), height),
            cut(region.maxY(), height)};
}

} // namespace

std::optional<BeautifyAnalyzer::Pixels> BeautifyAnalyzer::Pixels::of(const platform::Image& given) {
    if (given.isNull() || given.width() <= 0 || given.height() <= 0) return std::nullopt;
    // Colours are judged in sRGB whatever space the picture was captured in.
    platform::Image image;
    try {
        image = platform::convertedToSRGB(given);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    Pixels out{image.width(), image.height(), {}};
    out.bytes.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) *
                     4);
    auto* to = out.bytes.data();
    for (int y = 0; y < out.height; ++y) {
        const auto* row = image.row(y);
        for (int x = 0; x < out.width; ++x, to += 4) {
            switch (image.format()) {
            case platform::PixelFormat::argb32Premultiplied:
            case platform::PixelFormat::rgb24: {
                const auto word = word32(row, x);
                to[0] = static_cast<std::uint8_t>(word >> 16);
                to[1] = static_cast<std::uint8_t>(word >> 8);
                to[2] = static_cast<std::uint8_t>(word);
                to[3] = alphaAt(image, row, x);
                break;
            }
            case platform::PixelFormat::a8: // coverage of black
                to[0] = to[1] = to[2] = 0;
                to[3] = row[x];
                break;
            case platform::PixelFormat::rgba64Premultiplied:
                for (int i = 0; i < 4; ++i) to[i] = eightBits(component16(row, x, i));
                break;
            }
        }
    }
    return out;
}

OKLab BeautifyAnalyzer::Pixels::lab(int x, int y) const {
    const auto* p = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    const auto alpha = p[3];
    if (alpha < whiteBelowAlpha) return ColorContrast::oklab(ColorContrast::SRGB::white);
    const auto straight = [alpha](std::uint8_t c) {
        return std::min(1.0, (255.0 / alpha) * c / 255.0);
    };
    return ColorContrast::oklab(
        ColorContrast::SRGB{straight(p[0]), straight(p[1]), straight(p[2])});
}

std::optional<PixelRect> BeautifyAnalyzer::opaqueBounds(const platform::Image& image,
                                                        std::uint8_t threshold) {
    if (image.isNull() || !hasAlpha(image.format())) return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto rowHasOpaque = [&](int y) {
        const auto* row = image.row(y);
        for (int x = 0; x < width; ++x)
            if (alphaAt(image, row, x) > threshold) return true;
        return false;
    };
    const auto columnHasOpaque = [&](int x, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            if (alphaAt(image, image.row(y), x) > threshold) return true;
        return false;
    };
    int top = 0;
    while (top < height && !rowHasOpaque(top)) ++top;
    if (top == height) return std::nullopt;
    int bottom = height - 1;
    while (bottom > top && !rowHasOpaque(bottom)) --bottom;
    int left = 0;
    while (left < width && !columnHasOpaque(left, top, bottom)) ++left;
    int right = width;
    while (right > left + 1 && !columnHasOpaque(right - 1, top, bottom)) --right;
    if (left == 0 && top == 0 && bottom == height - 1 && right == width) return std::nullopt;
    return PixelRect{static_cast<double>(left), static_cast<double>(top),
                     static_cast<double>(right - left), static_cast<double>(bottom + 1 - top)};
}

OKLab BeautifyAnalyzer::median(const std::vector<OKLab>& colors) {
    if (colors.empty()) return ColorContrast::oklab(ColorContrast::SRGB::white);
    const auto channel = [&colors](double OKLab::*member) {
        std::vector<double> values;
        values.reserve(colors.size());
        for (const auto& color : colors) values.push_back(color.*member);
        std::sort(values.begin(), values.end());
        const auto middle = values.size() / 2;
        if (values.size() % 2 == 1) return values[middle];
        return (values[middle - 1] + values[middle]) / 2;
    };
    return {channel(&OKLab::l), channel(&OKLab::a), channel(&OKLab::b)};
}

bool BeautifyAnalyzer::isUniform(const std::vector<OKLab>& colors, const OKLab& reference) {
    const auto allowed = static_cast<std::size_t>(std::floor(colors.size() * outlierShare));
    std::size_t outliers = 0;
    for (const auto& color : colors) {
        if (color.distance(reference) > uniformDistance && ++outliers > allowed) return false;
    }
    return true;
}

PixelRect BeautifyAnalyzer::integral(const PixelRect& rect, const PixelRect& bounds) {
    const double x = std::max(std::floor(rect.minX()), bounds.minX());
    const double y = std::max(std::floor(rect.minY()), bounds.minY());
    return {x, y, std::max(0.0, std::min(bounds.maxX(), std::ceil(rect.maxX())) - x),
            std::max(0.0, std::min(bounds.maxY(), std::ceil(rect.maxY())) - y)};
}

std::optional<PixelRect> BeautifyAnalyzer::contentBounds(const Pixels& pixels,
                                                         const PixelRect& region) {
    // Plain variables, not a structured binding: clang 14 cannot capture bindings in lambdas.
    const Truncated edges = truncated(region, pixels.width, pixels.height);
    const int minX = edges.minX, maxX = edges.maxX, minY = edges.minY, maxY = edges.maxY;
    const int width = maxX - minX;
    const int height = maxY - minY;
    if (width < minimumRegionSide || height < minimumRegionSide) return std::nullopt;
    const int maxRows = static_cast<int>(std::floor(borderLimit * height));
    const int maxCols = static_cast<int>(std::floor(borderLimit * width));

    const auto rowColors = [&](int y) {
        std::vector<OKLab> out;
        for (int x = minX; x < maxX; ++x) out.push_back(pixels.lab(x, y));
        return out;
    };
    const auto columnColors = [&](int x) {
        std::vector<OKLab> out;
        for (int y = minY; y < maxY; ++y) out.push_back(pixels.lab(x, y));
        return out;
    };
    // Lines from an edge inwards that stay uniform around the outermost line's median.
    const auto run = [](auto colorsOfLine, int start, int step, int limit) {
        if (limit <= 0) return 0;
        const auto outer = colorsOfLine(start);
        const auto reference = median(outer);
        if (!isUniform(outer, reference)) return 0;
        int count = 1;
        while (count < limit && isUniform(colorsOfLine(start + step * count), reference)) ++count;
        return count;
    };

    const int top = run(rowColors, minY, 1, maxRows);
    const int left = run(columnColors, minX, 1, maxCols);
    if (top >= maxRows || left >= maxCols) return std::nullopt;
    const int bottom = run(rowColors, maxY - 1, -1, maxRows - top);
    const int right = run(columnColors, maxX - 1, -1, maxCols - left);
    if (top + bottom >= maxRows || left + right >= maxCols) return std::nullopt;
    if (top == 0 && bottom == 0 && left == 0 && right == 0) return std::nullopt;
    const int contentWidth = width - left - right;
    const int contentHeight = height - top - bottom;
    if (contentWidth <= 0 || contentHeight <= 0) return std::nullopt;
    return PixelRect{static_cast<double>(minX + left), static_cast<double>(minY + top),
                     static_cast<double>(contentWidth), static_cast<double>(contentHeight)};
}

BeautifyAnalyzer::EdgeColors BeautifyAnalyzer::edgeColors(const Pixels& pixels,
                                                          const PixelRect& region) {
    // Plain variables, not a structured binding: clang 14 cannot capture bindings in lambdas.
    const Truncated edges = truncated(region, pixels.width, pixels.height);
    const int firstColumn = edges.minX, firstRow = edges.minY;
    const int lastColumn = edges.maxX - 1;
    const int lastRow = edges.maxY - 1;
    const auto stepFor = [](int first, int last) {
        const int span = last - first;
        return span >= denseSamplingSpan ? span / samplesPerSide : 1;
    };
    const int columnStep = stepFor(firstColumn, lastColumn);
    const int rowStep = stepFor(firstRow, lastRow);
    const auto alphaAt = [&pixels](int x, int y) {
        return pixels.bytes[(static_cast<std::size_t>(y) * pixels.width + x) * 4 + 3];
    };

    std::vector<OKLab> firstList;
    std::vector<OKLab> secondList;
    for (int pass = 0; pass < 2; ++pass) {
        // Walks from (x, y) by (dx, dy) within the region and takes the pass's opaque pixel.
        const auto scan = [&](int x, int y, int dx, int dy, std::vector<OKLab>& into) {
            int skipped = 0;
            for (; x >= firstColumn && x <= lastColumn && y >= firstRow && y <= lastRow;
                 x += dx, y += dy) {
                if (alphaAt(x, y) < edgeSampleAlpha) continue;
                if (skipped++ < pass) continue;
                into.push_back(pixels.lab(x, y));
                return;
            }
        };
        for (int x = firstColumn; x <= lastColumn; x += columnStep) {
            scan(x, firstRow, 0, 1, firstList);
            scan(x, lastRow, 0, -1, secondList);
        }
        for (int y = firstRow; y <= lastRow; y += rowStep) {
            scan(firstColumn, y, 1, 0, firstList);
            scan(lastColumn, y, -1, 0, secondList);
        }
    }
    std::vector<OKLab> both = firstList;
    both.insert(both.end(), secondList.begin(), secondList.end());
    return {opaqueColor(ColorContrast::srgb(median(firstList))),
            opaqueColor(ColorContrast::srgb(median(secondList))),
            opaqueColor(ColorContrast::srgb(median(both)))};
}

std::vector<RGBAColor> BeautifyAnalyzer::matchStops(const RGBAColor& first,
                                                    const RGBAColor& second) {
    auto lighter = labOf(first);
    auto darker = labOf(second);
    if (darker.l > lighter.l) std::swap(lighter, darker);
    if (lighter.l - darker.l < minimumLightnessSpread) {
        lighter.l = std::min(1.0, lighter.l + spreadStep);
        darker.l = std::max(0.0, darker.l - spreadStep);
    }
    return {opaqueColor(ColorContrast::srgb(lighter)), opaqueColor(ColorContrast::srgb(darker))};
}

BeautifyAnalysis BeautifyAnalyzer::analyze(const platform::Image& image, const BeautifyLook& look,
                                           std::optional<PixelRect> region) {
    BeautifyAnalysis analysis;
    if (look.trimsTransparentEdges) analysis.opaqueBounds = opaqueBounds(image, opaqueThreshold);
    if (!look.needsAnalysis()) return analysis;
    const auto pixels = Pixels::of(image);
    if (!pixels) return analysis;

    const PixelRect bounds{0, 0, static_cast<double>(pixels->width),
                           static_cast<double>(pixels->height)};
    auto working = integral(region.value_or(bounds), bounds);
    if (look.trimsTransparentEdges && analysis.opaqueBounds) {
        // Trimming takes the place of balancing: the colours come from inside the opaque area.
        working = integral(*analysis.opaqueBounds, working);
    } else if (look.balance) {
        analysis.contentBounds = contentBounds(*pixels, working);
        if (analysis.contentBounds) working = *analysis.contentBounds;
    }
    if (look.matchesBackground || look.inset > 0) {
        const auto edges = edgeColors(*pixels, working);
        analysis.edgeColor = edges.all;
        if (look.matchesBackground) analysis.matchColors = matchStops(edges.first, edges.second);
    }
    return analysis;
}

} // namespace vorn
