#include "VornVision/Text/TextReadability.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornVision/Text/PixelGeometry.hpp"
#include "VornVision/Text/TesseractEngine.hpp"

#include <asio/this_coro.hpp>

#include <algorithm>
#include <functional>

namespace vorn {

namespace {

constexpr const char* requestName = "Text region detection";

void sortByPosition(std::vector<PixelRect>& rects) {
    std::stable_sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    });
}

double intersectionArea(const PixelRect& a, const PixelRect& b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return width > 0 && height > 0 ? width * height : 0;
}

} // namespace

asio::awaitable<std::vector<PixelRect>>
TextRegionDetector::detectTextRegions(platform::Image image) const {
    platform::checkCancellation(co_await asio::this_coro::cancellation_state);
    std::vector<PixelRect> regions;
    std::function<std::vector<PixelRect>(std::stop_token)> work = [image](std::stop_token stop) {
        return TesseractEngine::textRegions(image, stop);
    };
    std::string name = requestName;
    try {
        regions = co_await VisionCall::run(std::move(name), m_timeout, std::move(work));
    } catch (...) {
        VisionCall::rethrowFailure(requestName);
    }
    for (auto& region : regions)
        region = PixelGeometry::clippedToImage(region, image.width(), image.height());
    co_return regions;
}

TextReadability TextReadability::assess(const std::vector<PixelRect>& regions,
                                        const std::vector<RecognizedText>& lines) {
    std::vector<PixelRect> confident;
    TextReadability result;
    for (const auto& line : lines) {
        if (line.confidence >= minimumConfidence)
            confident.push_back(line.boundingBox);
        else
            result.lowConfidenceLines.push_back(line.boundingBox);
    }
    for (const auto& region : regions) {
        if (!(region.height > 0 && region.height < minimumReadableHeight && region.width > 0))
            continue;
        const double area = region.width * region.height;
        const bool covered =
            std::any_of(confident.begin(), confident.end(), [&](const PixelRect& box) {
                return intersectionArea(box, region) >= area * 0.5;
            });
        if (!covered) result.smallRegions.push_back(region);
    }
    for (auto* list : {&result.smallRegions, &result.lowConfidenceLines}) {
        sortByPosition(*list);
        if (list->size() > maximumReported) list->resize(maximumReported);
    }
    return result;
}

std::vector<PixelRect> TextReadability::allRegions() const {
    auto all = smallRegions;
    all.insert(all.end(), lowConfidenceLines.begin(), lowConfidenceLines.end());
    sortByPosition(all);
    return all;
}

} // namespace vorn
