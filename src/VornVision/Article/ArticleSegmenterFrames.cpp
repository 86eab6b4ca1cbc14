#include "VornVision/Article/ArticleSegmenter.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornVision/Article/RepeatedChromeDetector.hpp"

#include <algorithm>

namespace vorn {

std::optional<ArticleSegmenter::FramesResult>
ArticleSegmenter::segment(std::vector<ArticleFrame> frames) const {
    if (frames.empty()) return std::nullopt;
    const int width = frames.front().image.width();
    const int height = frames.front().image.height();
    for (const auto& frame : frames)
        if (frame.image.width() != width || frame.image.height() != height) return std::nullopt;
    std::stable_sort(frames.begin(), frames.end(),
                     [](const ArticleFrame& a, const ArticleFrame& b) { return a.top < b.top; });

    RepeatedChromeDetector::Bands bands;
    if (frames.size() >= 2) {
        std::vector<platform::Image> images;
        for (const auto& frame : frames) images.push_back(frame.image);
        bands = RepeatedChromeDetector::bands(images);
    }
    const std::int64_t h = height;
    const std::int64_t pageHeight = frames.back().top + h;
    if (width < 1 || pageHeight < 1 || pageHeight > std::numeric_limits<int>::max())
        return std::nullopt;

    const std::size_t count = frames.size();
    const auto startOf = [&](std::size_t j) -> std::int64_t {
        if (j == 0) return 0;
        if (frames[j].ownedFrom) return frames[j].top + *frames[j].ownedFrom;
        return (frames[j - 1].top + h - bands.footerRows + frames[j].top + bands.headerRows) / 2;
    };
    std::vector<std::int64_t> lo(count), hi(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::int64_t start = startOf(j);
        const std::int64_t end = j + 1 == count ? pageHeight : startOf(j + 1);
        const std::int64_t contentStart = frames[j].top + (j == 0 ? 0 : bands.headerRows);
        const std::int64_t contentEnd = frames[j].top + h - (j + 1 == count ? 0 : bands.footerRows);
        lo[j] = std::max(start, contentStart);
        hi[j] = std::max(lo[j], std::min(end, contentEnd));
    }

    std::optional<platform::Image> page;
    try {
        page.emplace(width, static_cast<int>(pageHeight),
                     platform::PixelFormat::argb32Premultiplied);
        for (std::size_t j = 0; j < count; ++j) {
            if (lo[j] >= hi[j]) continue;
            const auto piece =
                platform::crop(frames[j].image, 0, static_cast<int>(lo[j] - frames[j].top), width,
                               static_cast<int>(hi[j] - lo[j]));
            if (!piece) continue;
            platform::draw(*page, *piece, 0, static_cast<double>(lo[j]), piece->width(),
                           piece->height(), platform::InterpolationQuality::none);
        }
    } catch (const std::exception&) {
        // No surface for a page this size: nothing stitched rather than a partial page.
        return std::nullopt;
    }

    std::vector<std::vector<RecognizedText>> frameLines;
    std::vector<std::int64_t> readFrom;
    for (const auto& frame : frames) {
        frameLines.push_back(frame.lines);
        readFrom.push_back(frame.readFrom);
    }
    std::set<std::string> floating;
    for (auto& element :
         RepeatedChromeDetector::floatingElements(frameLines, bands, h, 0.6, 3, readFrom))
        floating.insert(std::move(element.text));

    std::vector<RecognizedText> pageLines;
    for (std::size_t j = 0; j < count; ++j) {
        const double shift = static_cast<double>(frames[j].top);
        for (const auto& line : frames[j].lines) {
            const double centre = shift + line.boundingBox.y + line.boundingBox.height * 0.5;
            if (centre < static_cast<double>(lo[j]) || centre >= static_cast<double>(hi[j]))
                continue;
            RecognizedText moved = line;
            moved.boundingBox.y += shift;
            for (auto& word : moved.words) word.boundingBox.y += shift;
            pageLines.push_back(std::move(moved));
        }
    }

    FramesResult result{.draft =
                            segment(Input::withImage(*page, std::move(pageLines), bands.headerRows,
                                                     bands.footerRows, std::move(floating))),
                        .image = *page,
                        .bands = bands};
    return result;
}

} // namespace vorn
