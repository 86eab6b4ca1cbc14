#include "VornRender/ImageCombiner.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Text/TextLayout.hpp"
#include "VornCore/VornError.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderLayerErrors.hpp"
#include "VornRender/WallpaperArt.hpp"

#include <cmath>
#include <string_view>

namespace vorn::ImageCombiner {

namespace {

bool isSpaceOrNewline(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isHorizontalSpace(char c) { return c == ' ' || c == '\t'; }

template <class Predicate>
std::string trimmed(std::string_view text, Predicate is) {
    while (!text.empty() && is(text.front())) text.remove_prefix(1);
    while (!text.empty() && is(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::string> caption(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    std::string text = trimmed(*label, isSpaceOrNewline);
    if (text.empty()) return std::nullopt;
    return text;
}

// Byte offsets of the code points of UTF-8 text.
std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

platform::FontDescription captionFont(double scale) {
    platform::FontDescription font;
    font.size = 15 * scale;
    font.weight = 600;
    return font;
}

platform::Size measured(const std::string& text, double scale) {
    platform::ParagraphStyle style;
    style.font = captionFont(scale);
    style.alignment = platform::TextAlignment::center;
    const platform::Size size = platform::TextLayout(text, style).size();
    return {std::ceil(size.width), std::ceil(size.height)};
}

void drawBackground(const CombineLayout::Background& background, platform::GraphicsContext& context,
                    const platform::Rect& rect) {
    using Kind = CombineLayout::Background::Kind;
    switch (background.kind()) {
    case Kind::color:
        context.clearRect(rect);
        context.saveState();
        context.setFillColor(render::sRGB(*background.colorValue()));
        context.fillRect(rect);
        context.restoreState();
        break;
    case Kind::wallpaper:
        WallpaperArt::draw(*background.wallpaperID(), context, rect);
        break;
    case Kind::transparent:
        context.clearRect(rect);
        break;
    case Kind::white:
        context.saveState();
        context.setFillColor(platform::Color::sRGB(1, 1, 1, 1));
        context.fillRect(rect);
        context.restoreState();
        break;
    }
}

void drawLabel(const std::string& text, const platform::Rect& band, double scale,
               const CombineLayout::Background& background, platform::GraphicsContext& context) {
    const bool transparent = background.kind() == CombineLayout::Background::Kind::transparent;
    const double p = transparent ? std::round(15 * scale * 0.6) : 0;
    const platform::Color color = transparent || !background.isLight()
                                      ? platform::Color::sRGB(1, 1, 1, 1)
                                      : platform::Color::sRGB(0.11, 0.11, 0.12, 1);
    const std::string shown = fittedCaption(text, band.width - 2 * p, scale);
    const platform::Size size = measured(shown, scale);
    const double w = size.width, h = size.height;
    const double x = std::round(band.midX() - w / 2), y = std::round(band.midY() - h / 2);
    context.saveState();
    if (transparent) {
        const double q = std::round(15 * scale * 0.2);
        const platform::Rect pill{x - p, y - q, w + 2 * p, h + 2 * q};
        context.setFillColor(platform::Color::sRGB(0.07, 0.08, 0.07, 0.82));
        context.fillPath(platform::Path::roundedRect(pill, pill.height / 2, pill.height / 2));
    }
    platform::ParagraphStyle style;
    style.font = captionFont(scale);
    style.alignment = platform::TextAlignment::center;
    style.width = w + 1;
    platform::TextLayout(shown, style).draw(context, {x, y}, color);
    context.restoreState();
}

} // namespace

std::string fittedCaption(const std::string& text, double available, double scale) {
    const double room = std::max(available, 1.0);
    std::string current = text;
    std::string shown = text;
    double w = measured(shown, scale).width;
    while (w > room && characterStarts(current).size() > 1) {
        const std::vector<std::size_t> starts = characterStarts(current);
        const std::size_t count = starts.size();
        const std::size_t k = count <= 8 ? 1 : (count - 1) / 8;
        current =
            trimmed(std::string_view(current).substr(0, starts[count - k]), isHorizontalSpace);
        shown = current + "…";
        w = measured(shown, scale).width;
    }
    return shown;
}

CombinePlan plan(const std::vector<Input>& inputs, const CombineLayout& layout,
                 std::optional<std::int64_t> maxSide) {
    std::vector<CombinePlan::Source> sources;
    sources.reserve(inputs.size());
    for (const Input& input : inputs)
        sources.push_back({PixelSize{input.image.width(), input.image.height()}, input.scale,
                           caption(input.label).has_value()});
    return CombinePlan::make(sources, layout, maxSide);
}

Output combine(const std::vector<Input>& inputs, const CombineLayout& layout,
               std::optional<std::int64_t> maxSide) {
    // The captions reach the text system, whose set-up failure is no VornError of its own.
    return RenderLayerErrors::translating([&]() -> Output {
        const CombinePlan combined = plan(inputs, layout, maxSide);
        const std::int64_t width = combined.pixelSize.width, height = combined.pixelSize.height;
        const auto cannotMake = [&] {
            return VornError::internalError("Could not make a " + std::to_string(width) + "x" +
                                            std::to_string(height) + " image");
        };
        if (width < 1 || height < 1 || width > 1'000'000 || height > 1'000'000) throw cannotMake();
        std::optional<platform::GraphicsContext> bitmap;
        try {
            bitmap.emplace(int(width), int(height));
        } catch (const std::exception&) {
            throw cannotMake();
        }
        bitmap->setInterpolationQuality(platform::InterpolationQuality::high);
        drawBackground(layout.background, *bitmap, {0, 0, double(width), double(height)});
        const std::size_t count = std::min(inputs.size(), combined.panes.size());
        for (std::size_t i = 0; i < count; ++i)
            bitmap->drawImage(inputs[i].image, render::toRect(combined.panes[i].rect));
        for (std::size_t i = 0; i < count; ++i) {
            const auto& band = combined.panes[i].labelRect;
            const auto text = caption(inputs[i].label);
            if (band && text)
                drawLabel(*text, render::toRect(*band), combined.scale, layout.background, *bitmap);
        }
        try {
            return {bitmap->makeImage(), combined};
        } catch (const std::exception&) {
            throw VornError::internalError("Could not finish the combined image");
        }
    });
}

} // namespace vorn::ImageCombiner
