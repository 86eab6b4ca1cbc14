#include "VornRender/SubjectMaskCompositor.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace vorn {

namespace {

// The last masking. Images are compared by their pixel buffers: a buffer held here cannot be
// reused by another image, so an equal pointer is the very same image.
struct Entry {
    platform::Image image;
    platform::Image mask;
    CanvasSubject::Edge edge = CanvasSubject::Edge::soft;
    platform::Image result;
};

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<Entry>& cache() {
    static std::optional<Entry> entry;
    return entry;
}

bool isGreyMask(const platform::Image& image) {
    return image.format() == platform::PixelFormat::a8;
}

std::optional<platform::Image> sharpened(const platform::Image& mask) {
    static const std::array<std::uint8_t, 256> curve = [] {
        std::array<std::uint8_t, 256> table{};
        for (int k = 0; k < 256; ++k)
            table[std::size_t(k)] = SubjectMaskCompositor::sharpLevel(std::uint8_t(k));
        return table;
    }();
    std::optional<std::vector<std::uint8_t>> levels = SubjectMaskCompositor::bytes(mask);
    if (!levels) return std::nullopt;
    for (std::uint8_t& level : *levels) level = curve[level];
    return SubjectMaskCompositor::grayImage(*levels, mask.width(), mask.height());
}

std::optional<platform::Image>
maskedDrawing(const platform::Image& image, const platform::Image& mask, CanvasSubject::Edge edge) {
    std::optional<platform::Image> coverage = mask;
    if (edge == CanvasSubject::Edge::sharp || !isGreyMask(mask)) {
        coverage = edge == CanvasSubject::Edge::sharp ? sharpened(mask)
                                                      : [&]() -> std::optional<platform::Image> {
            const auto levels = SubjectMaskCompositor::bytes(mask);
            if (!levels) return std::nullopt;
            return SubjectMaskCompositor::grayImage(*levels, mask.width(), mask.height());
        }();
        if (!coverage) return std::nullopt;
    }
    if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
    try {
        platform::GraphicsContext bitmap(image.width(), image.height(),
                                         platform::BitmapFormat::argb32Premultiplied,
                                         WorkingColorSpace::forImage(image));
        const platform::Rect all{0, 0, double(image.width()), double(image.height())};
        bitmap.setInterpolationQuality(platform::InterpolationQuality::none);
        bitmap.clipToMask(*coverage, all);
        bitmap.setBlendMode(platform::BlendMode::copy);
        bitmap.drawImage(image, all);
        return std::move(bitmap).makeImage();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::uint8_t SubjectMaskCompositor::sharpLevel(std::uint8_t level) {
    const double out = (double(level) - 112) * 255 / 32;
    return std::uint8_t(std::clamp(std::lround(out), 0L, 255L));
}

std::optional<platform::Image>
SubjectMaskCompositor::grayImage(const std::vector<std::uint8_t>& data, std::int64_t width,
                                 std::int64_t height) {
    if (width <= 0 || height <= 0 || width > 1'000'000 || height > 1'000'000) return std::nullopt;
    if (std::int64_t(data.size()) < width * height) return std::nullopt;
    try {
        platform::Image image(int(width), int(height), platform::PixelFormat::a8,
                              platform::ColorSpace{platform::ColorSpace::Kind::grey, nullptr});
        for (std::int64_t y = 0; y < height; ++y)
            std::memcpy(image.mutableRow(int(y)), data.data() + y * width, std::size_t(width));
        return image;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>>
SubjectMaskCompositor::bytes(const platform::Image& image) {
    if (image.width() <= 0 || image.height() <= 0 || image.isNull()) return std::nullopt;
    const std::size_t width = std::size_t(image.width());
    std::vector<std::uint8_t> out(width * std::size_t(image.height()));
    if (isGreyMask(image)) {
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(out.data() + std::size_t(y) * width, image.row(y), width);
        return out;
    }
    try {
        platform::GraphicsContext grey(image.width(), image.height(),
                                       platform::BitmapFormat::grey8);
        grey.setInterpolationQuality(platform::InterpolationQuality::none);
        grey.drawImage(image, {0, 0, double(image.width()), double(image.height())});
        const platform::Image drawn = grey.makeImage();
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(out.data() + std::size_t(y) * width, drawn.row(y), width);
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<platform::Image> SubjectMaskCompositor::masked(const platform::Image& image,
                                                             const platform::Image& mask,
                                                             CanvasSubject::Edge edge) {
    if (image.width() != mask.width() || image.height() != mask.height()) return std::nullopt;
    {
        std::lock_guard lock(cacheMutex());
        const auto& entry = cache();
        if (entry && entry->image.pixels() == image.pixels() &&
            entry->mask.pixels() == mask.pixels() && entry->edge == edge)
            return entry->result;
    }
    std::optional<platform::Image> result =
        ShadowCompositing::hold([&] { return maskedDrawing(image, mask, edge); });
    if (!result) return std::nullopt;
    std::lock_guard lock(cacheMutex());
    cache() = Entry{image, mask, edge, *result};
    return result;
}

std::pair<platform::Image, std::vector<RenderWarning>>
SubjectMaskCompositor::applying(const Document& document, const platform::Image& original,
                                const RenderOptions& options) {
    const auto& subject = document.canvas.subject;
    if (!subject || !subject->mask) return {original, {}};
    const std::string& name = *subject->mask;
    const auto found = options.assets.find(name);
    if (found == options.assets.end())
        return {original,
                {{std::string(RenderWarning::Code::missingAsset), std::nullopt,
                  "the subject mask '" + name + "' was not supplied; the background shows"}}};
    if (auto result = masked(original, found->second, subject->edge))
        return {std::move(*result), {}};
    const platform::Image& mask = found->second;
    return {original,
            {{std::string(RenderWarning::Code::missingAsset), std::nullopt,
              "the subject mask '" + name + "' is " + std::to_string(mask.width()) + "x" +
                  std::to_string(mask.height()) + " but the image is " +
                  std::to_string(original.width()) + "x" + std::to_string(original.height()) +
                  "; the background shows"}}};
}

} // namespace vorn
