#include "VornVision/Article/ArticleCleanImage.hpp"

#include "Platform/Image/ImageOperations.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace vorn {

namespace {

using State = ArticleBlockState;

double top(const ArticleBlock& block) { return block.rect.y; }
double bottom(const ArticleBlock& block) { return block.rect.y + block.rect.height; }

bool overlapsVertically(const ArticleBlock& a, const ArticleBlock& b) {
    return std::min(bottom(a), bottom(b)) - std::max(top(a), top(b)) > 1;
}

bool isKeptBlock(const ArticleBlock& block) { return block.state != State::leaveOut; }

std::int64_t rounded(double value) { return static_cast<std::int64_t>(std::round(value)); }

// Fills a rectangle of a 32-bit image with an opaque colour, clipped to the image.
void fill(platform::Image& image, std::int64_t x0, std::int64_t y0, std::int64_t x1,
          std::int64_t y1, platform::RGBA8 colour) {
    x0 = std::max<std::int64_t>(0, x0);
    y0 = std::max<std::int64_t>(0, y0);
    x1 = std::min<std::int64_t>(image.width(), x1);
    y1 = std::min<std::int64_t>(image.height(), y1);
    const std::uint32_t word =
        0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
    for (std::int64_t y = y0; y < y1; ++y) {
        auto* row = image.mutableRow(static_cast<int>(y));
        for (std::int64_t x = x0; x < x1; ++x)
            std::memcpy(row + static_cast<std::size_t>(x) * 4, &word, 4);
    }
}

} // namespace

std::vector<PixelRange> ArticleCleanImage::keptRows(const ArticleDraft& draft) {
    const std::int64_t height = draft.imageSize.height;
    if (height <= 0) return {};
    std::vector<ArticleBlock> sorted = draft.blocks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ArticleBlock& a, const ArticleBlock& b) { return top(a) < top(b); });
    std::vector<ArticleBlock> kept;
    std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(kept), isKeptBlock);
    if (kept.empty()) return {};
    const auto standsAlone = [&](const ArticleBlock& block) {
        return !isKeptBlock(block) &&
               std::none_of(kept.begin(), kept.end(),
                            [&](const ArticleBlock& k) { return overlapsVertically(block, k); });
    };
    const double margin = 0.05 * static_cast<double>(draft.imageSize.width);
    std::set<std::int64_t> cut;
    for (std::size_t i = 0; i < sorted.size();) {
        if (!standsAlone(sorted[i])) {
            ++i;
            continue;
        }
        double runTop = top(sorted[i]);
        double runBottom = bottom(sorted[i]);
        std::size_t next = i + 1;
        for (; next < sorted.size() && standsAlone(sorted[next]); ++next) {
            runTop = std::min(runTop, top(sorted[next]));
            runBottom = std::max(runBottom, bottom(sorted[next]));
        }
        std::optional<double> above;
        std::optional<double> below;
        for (const auto& k : kept) {
            if (bottom(k) <= runTop + 1) above = std::max(above.value_or(bottom(k)), bottom(k));
            if (top(k) >= runBottom - 1) below = std::min(below.value_or(top(k)), top(k));
        }
        double start = runTop;
        double end = runBottom;
        if (above && below) {
            start = *above + std::max(0.0, std::min(runTop - *above, *below - runBottom));
            end = *below;
        } else if (above) {
            start = *above + std::max(0.0, std::min(margin, runTop - *above));
            end = static_cast<double>(height);
        } else if (below) {
            end = *below - std::max(0.0, std::min(margin, *below - runBottom));
        }
        const std::int64_t from = std::max<std::int64_t>(0, rounded(start));
        const std::int64_t to = std::min(height, rounded(end));
        for (std::int64_t row = from; row < to; ++row) cut.insert(row);
        i = next;
    }
    std::vector<PixelRange> ranges;
    for (std::int64_t row = 0; row < height;) {
        if (cut.contains(row)) {
            ++row;
            continue;
        }
        std::int64_t end = row;
        while (end < height && !cut.contains(end)) ++end;
        ranges.push_back({row, end});
        row = end;
    }
    return ranges;
}

std::optional<platform::Image> ArticleCleanImage::render(const platform::Image& page,
                                                         const ArticleDraft& draft) {
    if (page.width() != draft.imageSize.width || page.height() != draft.imageSize.height)
        return std::nullopt;
    const auto ranges = keptRows(draft);
    std::int64_t total = 0;
    for (const auto& range : ranges) total += range.count();
    if (total <= 0) return std::nullopt;

    std::vector<ArticleBlock> covers;
    for (const auto& block : draft.blocks)
        if (!isKeptBlock(block) &&
            std::any_of(draft.blocks.begin(), draft.blocks.end(), [&](const ArticleBlock& k) {
                return isKeptBlock(k) && overlapsVertically(block, k);
            }))
            covers.push_back(block);

    platform::RGBA8 background{255, 255, 255, 255};
    if (page.width() > 1 && page.format() != platform::PixelFormat::a8 &&
        page.format() != platform::PixelFormat::rgba64Premultiplied) {
        background = platform::pixelAt(page, 1, page.height() / 2);
        background.a = 255;
    }

    try {
        platform::Image clean(page.width(), static_cast<int>(total),
                              platform::PixelFormat::argb32Premultiplied);
        std::int64_t filled = 0;
        for (const auto& range : ranges) {
            const auto piece = platform::crop(page, 0, static_cast<int>(range.lowerBound),
                                              page.width(), static_cast<int>(range.count()));
            if (!piece) continue;
            platform::draw(clean, *piece, 0, static_cast<double>(filled), piece->width(),
                           piece->height(), platform::InterpolationQuality::none);
            for (const auto& block : covers) {
                const double from = std::max(static_cast<double>(range.lowerBound), top(block) - 2);
                const double to =
                    std::min(static_cast<double>(range.upperBound), bottom(block) + 2);
                if (!(from < to)) continue;
                const double shift = static_cast<double>(filled - range.lowerBound);
                fill(clean, static_cast<std::int64_t>(std::floor(block.rect.x - 2)),
                     static_cast<std::int64_t>(std::floor(from + shift)),
                     static_cast<std::int64_t>(std::ceil(block.rect.x + block.rect.width + 2)),
                     static_cast<std::int64_t>(std::ceil(to + shift)), background);
            }
            filled += range.count();
        }
        return clean;
    } catch (const std::exception&) {
        // No drawing surface for the page (a size the drawing library refuses): no clean
        // image, never a wrong one.
        return std::nullopt;
    }
}

std::vector<std::pair<std::string, platform::Image>>
ArticleCleanImage::images(const platform::Image& page, const ArticleDraft& draft,
                          const std::function<std::string(std::int64_t)>& name) {
    std::vector<std::pair<std::string, platform::Image>> out;
    for (const auto& block : draft.keptBlocks()) {
        if (block.kind != ArticleBlockKind::image || block.sourceURL) continue;
        const PixelRect whole = block.rect.integral();
        const auto bounded = whole.clamped({page.width(), page.height()});
        if (!bounded) continue;
        auto piece =
            platform::crop(page, static_cast<int>(bounded->x), static_cast<int>(bounded->y),
                           static_cast<int>(bounded->width), static_cast<int>(bounded->height));
        if (!piece) continue;
        out.emplace_back(name(static_cast<std::int64_t>(out.size()) + 1), std::move(*piece));
    }
    return out;
}

} // namespace vorn
