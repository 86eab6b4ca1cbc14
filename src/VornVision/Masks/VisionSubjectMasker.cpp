#include "VornVision/Masks/VisionSubjectMasker.hpp"

#include "VornCore/Identity/VornLog.hpp"
#include "VornVision/Masks/ForegroundSegmenter.hpp"
#include "VornVision/VornVisionModule.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>

namespace vorn {

namespace {

const std::string unreadableMask = "Vision's subject mask could not be read";

MaskPlane planeOf(const platform::Image& image) {
    return {.data = image.pixels(),
            .width = image.width(),
            .height = image.height(),
            .bytesPerRow = image.stride(),
            .format = image.format() == platform::PixelFormat::a8 ? MaskPlane::Format::oneComponent8
                                                                  : MaskPlane::Format::other};
}

SubjectMaskResult detectSubjects(const platform::Image& image, std::stop_token stop) {
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    std::optional<ForegroundSegmenter::Segmentation> segmentation;
    try {
        segmentation = ForegroundSegmenter::segment(image, stop);
    } catch (const std::bad_alloc&) {
        throw VornError::internalError(unreadableMask);
    }
    if (!segmentation || segmentation->indices.empty())
        return SubjectMaskResult::empty(width, height);
    if (stop.stop_requested()) throw platform::CancellationError();
    auto mask = VisionSubjectMasker::bytes(planeOf(segmentation->softMask), width, height);
    if (!mask) throw VornError::internalError(unreadableMask);
    if (stop.stop_requested()) throw platform::CancellationError();
    auto map = VisionSubjectMasker::labelMap(segmentation->labelImage);
    auto instances = VisionSubjectMasker::instances(segmentation->indices, map.labels, map.width,
                                                    map.height, width, height);
    static const auto logger = VornLog::logger(VornVisionModule::name);
    logger->debug("subject detection found {} instances", instances.size());
    return {width,     height,    std::move(instances), std::move(*mask), std::move(map.labels),
            map.width, map.height};
}

} // namespace

asio::awaitable<SubjectMaskResult> VisionSubjectMasker::masks(platform::Image image) const {
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        throw VornError::invalidArgument("the image is empty");
    // g++ 12 frees temporaries with destructors inside a co_await expression twice: name them.
    std::function<SubjectMaskResult(std::stop_token)> work = [image](std::stop_token stop) {
        return detectSubjects(image, std::move(stop));
    };
    std::string name = "Subject detection";
    co_return co_await VisionCall::run(std::move(name), timeout, std::move(work));
}

std::optional<std::vector<std::uint8_t>>
VisionSubjectMasker::bytes(const MaskPlane& plane, std::int64_t width, std::int64_t height) {
    if (plane.width != width || plane.height != height || plane.data == nullptr || width < 0 ||
        height < 0)
        return std::nullopt;
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t bytesPerPixel =
        plane.format == MaskPlane::Format::oneComponentFloat32 ? 4 : 1;
    if (plane.format == MaskPlane::Format::other || plane.bytesPerRow < columns * bytesPerPixel)
        return std::nullopt;
    std::vector<std::uint8_t> out(columns * static_cast<std::size_t>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = plane.data + static_cast<std::size_t>(y) * plane.bytesPerRow;
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * columns;
        if (plane.format == MaskPlane::Format::oneComponent8) {
            std::copy_n(row, columns, target);
            continue;
        }
        for (std::size_t x = 0; x < columns; ++x) {
            float value = 0;
            std::memcpy(&value, row + 4 * x, sizeof value);
            // 0.0 → 0, 1.0 → 255, outside clamped; NaN is no subject.
            const float clamped = std::isnan(value) ? 0.0F : std::clamp(value, 0.0F, 1.0F);
            target[x] = static_cast<std::uint8_t>(std::lround(clamped * 255.0F));
        }
    }
    return out;
}

LabelMap VisionSubjectMasker::labelMap(const platform::Image& labelImage) {
    if (labelImage.isNull() || labelImage.width() < 1 || labelImage.height() < 1) return {};
    const auto bytesPerPixel =
        static_cast<std::size_t>(platform::bytesPerPixel(labelImage.format()));
    LabelMap map{.labels = {}, .width = labelImage.width(), .height = labelImage.height()};
    map.labels.reserve(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
    for (int y = 0; y < labelImage.height(); ++y) {
        const std::uint8_t* row = labelImage.row(y);
        for (int x = 0; x < labelImage.width(); ++x)
            map.labels.push_back(row[static_cast<std::size_t>(x) * bytesPerPixel]);
    }
    return map;
}

std::vector<SubjectInstance> VisionSubjectMasker::instances(
    const std::vector<std::int64_t>& indices, const std::vector<std::uint8_t>& labels,
    std::int64_t width, std::int64_t height, std::int64_t imageWidth, std::int64_t imageHeight) {
    if (width < 1 || height < 1) return {};
    struct Extent {
        std::int64_t count = 0;
        std::int64_t minX = std::numeric_limits<std::int64_t>::max();
        std::int64_t minY = std::numeric_limits<std::int64_t>::max();
        std::int64_t maxX = -1;
        std::int64_t maxY = -1;
        bool edge = false;
    };
    std::map<std::uint8_t, Extent> extents;
    const auto cells =
        std::min<std::size_t>(labels.size(), static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < cells; ++i) {
        const auto label = labels[i];
        if (label == 0) continue;
        const auto x = static_cast<std::int64_t>(i) % width;
        const auto y = static_cast<std::int64_t>(i) / width;
        auto& extent = extents[label];
        ++extent.count;
        extent.minX = std::min(extent.minX, x);
        extent.minY = std::min(extent.minY, y);
        extent.maxX = std::max(extent.maxX, x);
        extent.maxY = std::max(extent.maxY, y);
        extent.edge = extent.edge || x == 0 || y == 0 || x == width - 1 || y == height - 1;
    }
    const double sx = static_cast<double>(imageWidth) / static_cast<double>(width);
    const double sy = static_cast<double>(imageHeight) / static_cast<double>(height);
    std::vector<SubjectInstance> out;
    for (const auto index : indices) {
        if (index < 1 || index > 255) continue;
        const auto found = extents.find(static_cast<std::uint8_t>(index));
        if (found == extents.end()) continue;
        const auto& e = found->second;
        out.push_back(
            {.index = index,
             .coverage = static_cast<double>(e.count) / static_cast<double>(width * height),
             .bounds = {static_cast<double>(e.minX) * sx, static_cast<double>(e.minY) * sy,
                        static_cast<double>(e.maxX - e.minX + 1) * sx,
                        static_cast<double>(e.maxY - e.minY + 1) * sy},
             .touchesEdge = e.edge});
    }
    return out;
}

} // namespace vorn
