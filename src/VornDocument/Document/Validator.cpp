#include "VornDocument/Document/Validator.hpp"

#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

namespace vorn {

namespace {

using Code = ValidationProblem::Code;

std::string itemPath(std::size_t index) { return fmt::format("items[{}]", index); }

// A cut-out that removes something inside the image: the rows of the third and fourth steps of
// the per-cut-out check pass.
bool isEffective(const Cutout& cutout, std::int64_t limit) {
    if (!std::isfinite(cutout.from) || !std::isfinite(cutout.to)) return false;
    const double lo = std::min(cutout.from, cutout.to);
    const double hi = std::max(cutout.from, cutout.to);
    return hi > 0 && std::round(lo) < std::round(hi) && lo < static_cast<double>(limit);
}

} // namespace

Validator::Validator(PixelRect contentBounds, const StyleLibrary& styleLibrary,
                     std::optional<std::set<std::string>> assetNames)
    : bounds(contentBounds), styles(styleLibrary), assets(std::move(assetNames)) {}

void Validator::add(ValidationProblem::Severity severity, ValidationProblem::Code code,
                    std::string path, std::string message) {
    problems.emplace_back(severity, code, std::move(path), itemID, std::move(message));
}

void Validator::checkCanvas(const DocumentCanvas& canvas) {
    if (canvas.width < 1 || canvas.height < 1)
        error(Code::invalidCanvas, "canvas",
              fmt::format("canvas width and height must be positive, got {}x{}", canvas.width,
                          canvas.height));
    if (!(canvas.scale > 0)) error(Code::invalidCanvas, "canvas.scale", "scale must be positive");
    if (canvas.padding < 0)
        error(Code::invalidCanvas, "canvas.padding", "padding must not be negative");
    if (canvas.cornerRadius < 0)
        error(Code::invalidCanvas, "canvas.cornerRadius", "cornerRadius must not be negative");
    checkCutouts(canvas.cutouts, canvas.pixelSize());
    if (canvas.border && !(std::isfinite(canvas.border->width) && canvas.border->width >= 0))
        error(Code::invalidValue, "canvas.border.width", "border width must be 0 or more");
    if (const auto& effect = canvas.edgeEffect) {
        if (effect->kind() == EdgeEffect::Kind::torn) {
            if (effect->sides().isEmpty())
                error(Code::invalidValue, "canvas.edgeEffect.sides",
                      "a torn edge needs at least one side");
            const double jaggedness = effect->jaggedness().value_or(0);
            if (!(std::isfinite(jaggedness) && jaggedness > 0))
                error(Code::invalidValue, "canvas.edgeEffect.jaggedness",
                      "jaggedness must be positive");
        } else {
            if (effect->sides().isEmpty())
                error(Code::invalidValue, "canvas.edgeEffect.sides",
                      "a fade needs at least one side");
            const double width = effect->width().value_or(0);
            if (!(std::isfinite(width) && width > 0))
                error(Code::invalidValue, "canvas.edgeEffect.width", "fade width must be positive");
        }
    }
    if (canvas.subject && canvas.subject->mask)
        checkAsset(*canvas.subject->mask, "canvas.subject.mask");
    if (canvas.background) {
        if (const auto* image = std::get_if<CanvasBackground::Image>(&canvas.background->value))
            checkAsset(image->asset, "canvas.background.asset");
        if (const auto* gradient =
                std::get_if<CanvasBackground::Gradient>(&canvas.background->value);
            gradient && gradient->colors.size() < 2)
            error(Code::invalidValue, "canvas.background.colors",
                  "a gradient needs at least 2 colors");
    }
}

void Validator::checkCutouts(const std::vector<Cutout>& cutouts, PixelSize size) {
    const auto limitOf = [&](const Cutout& cutout) {
        return cutout.axis == Cutout::Axis::horizontal ? size.height : size.width;
    };
    for (std::size_t i = 0; i < cutouts.size(); ++i) {
        const Cutout& cutout = cutouts[i];
        const std::string path = fmt::format("canvas.cutouts[{}]", i);
        if (!std::isfinite(cutout.from) || !std::isfinite(cutout.to)) {
            error(Code::invalidGeometry, path, "cutout from and to must be finite numbers");
            continue;
        }
        const double lo = std::min(cutout.from, cutout.to);
        const double hi = std::max(cutout.from, cutout.to);
        const auto limit = static_cast<double>(limitOf(cutout));
        const std::string from = fmtN(cutout.from);
        const std::string to = fmtN(cutout.to);
        if (std::round(hi) <= std::round(lo)) {
            error(Code::invalidGeometry, path,
                  fmt::format("a cutout must remove at least one whole pixel (from {} to {})", from,
                              to));
        } else if (hi <= 0 || lo >= limit) {
            error(
                Code::outOfBounds, path,
                fmt::format("cutout {}...{} is outside the image (0...{})", from, to, fmtN(limit)));
        } else if (lo < 0 || hi > limit) {
            warning(Code::outOfBounds, path,
                    fmt::format("cutout {}...{} extends past the image (0...{}); clamped", from, to,
                                fmtN(limit)));
        }
    }
    for (const auto axis : {Cutout::Axis::horizontal, Cutout::Axis::vertical}) {
        std::vector<Cutout> ofAxis;
        bool anyEffective = false;
        for (const auto& cutout : cutouts) {
            if (cutout.axis != axis) continue;
            ofAxis.push_back(cutout);
            anyEffective = anyEffective || isEffective(cutout, limitOf(cutout));
        }
        if (!anyEffective) continue;
        // The map leaves an axis uncut when its strips would take everything.
        if (CutoutMap(ofAxis, size).isIdentity())
            error(Code::invalidGeometry, "canvas.cutouts",
                  axis == Cutout::Axis::horizontal
                      ? "the horizontal cutouts remove the whole image; leave at least one row"
                      : "the vertical cutouts remove the whole image; leave at least one column");
    }
}

void Validator::checkCrop(const PixelRect& crop) {
    if (!(crop.width > 0 && crop.height > 0)) {
        error(Code::invalidGeometry, "crop", "crop must have a positive width and height");
        return;
    }
    const bool inside = crop.x >= 0 && crop.y >= 0 && crop.x + crop.width <= bounds.width &&
                        crop.y + crop.height <= bounds.height;
    if (!inside)
        error(Code::outOfBounds, "crop",
              fmt::format("crop {} is not inside the {}x{} image", fmt(crop),
                          static_cast<std::int64_t>(bounds.width),
                          static_cast<std::int64_t>(bounds.height)));
}

void Validator::checkAsset(const std::string& reference, const std::string& path) {
    constexpr std::string_view prefix = "assets/";
    const bool wellFormed =
        reference.starts_with(prefix) &&
        VornPackage::isValidAssetName(std::string_view(reference).substr(prefix.size()));
    if (!wellFormed) {
        error(Code::invalidAssetPath, path,
              "'" + reference + "' is not a valid asset reference; use \"assets/<file name>\"");
        return;
    }
    if (assets && !assets->contains(reference.substr(prefix.size())))
        error(Code::missingAsset, path, "asset '" + reference + "' is not in the package");
}

std::string Validator::fmtN(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return fmt::format("{}", static_cast<std::int64_t>(value)); // -0 becomes "0"
    // The shortest text that reads back as the same double, with an exponent where that is
    // shorter (10^15 is "1e+15").
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string Validator::fmt(const PixelRect& rect) {
    return fmt::format("[{}, {}, {}, {}]", fmtN(rect.x), fmtN(rect.y), fmtN(rect.width),
                       fmtN(rect.height));
}

bool Validator::isBlank(std::string_view text, bool trimmingLineBreaks) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        const bool horizontal = c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
        const bool lineBreak = (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!horizontal && !(trimmingLineBreaks && lineBreak)) return false;
    }
    return true;
}

std::string Validator::imageSizeText() const {
    return fmtN(bounds.width) + "x" + fmtN(bounds.height);
}

std::vector<ValidationProblem>
Document::validate(const StyleLibrary& styles,
                   const std::optional<std::set<std::string>>& assets) const {
    // Items and the crop live in the image after its strips are cut out; the size is taken
    // even from faulty cut-outs, which the map skips.
    Validator validator(canvas.contentBounds(), styles, assets);
    validator.checkCanvas(canvas);
    if (crop) validator.checkCrop(*crop);
    std::map<std::string, std::size_t, std::less<>> firstUse;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const std::string path = itemPath(i);
        validator.itemID = item.id.empty() ? std::nullopt : std::optional<std::string>(item.id);
        if (Validator::isBlank(item.id, false)) {
            validator.error(Code::emptyID, path + ".id", "item id must not be empty");
        } else if (const auto used = firstUse.find(item.id); used != firstUse.end()) {
            validator.error(
                Code::duplicateID, path + ".id",
                fmt::format("id '{}' is already used by items[{}]", item.id, used->second));
        } else {
            firstUse.emplace(item.id, i);
        }
        if (item.style) validator.checkStyle(*item.style, path + ".style");
        validator.checkKind(item.kind, path);
        if (const auto* stamp = item.kind.as<ItemStamp>();
            stamp && !stamp->size && item.style && item.style->size)
            validator.warning(Code::invalidValue, path + ".style.size",
                              "a stamp's side is set by its own 'size' (or a 'rect'), not "
                              "'style.size', which is ignored for stamps");
    }
    return std::move(validator.problems);
}

} // namespace vorn
