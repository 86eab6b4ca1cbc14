#include "VornCore/Capture/CaptureMetadata.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// A scale that can divide a pixel size into points; anything else stands for 1.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

CaptureTarget regionCovering(const PixelSize& pixelSize, double scale) {
    return CaptureTarget::region({0, 0, static_cast<double>(pixelSize.width) / scale,
                                  static_cast<double>(pixelSize.height) / scale});
}

bool isPositiveFinite(double value) { return std::isfinite(value) && value > 0; }

double notBelowZero(double length) { return length <= 0 ? 0 : length; }

// The band that owns a rectangle's right or bottom edge: an edge exactly on a seam belongs to
// the band that ends there, so a rectangle ending at a seam never reaches into the screen
// position of the next band.
double trailingScreen(double pixel, const std::vector<ScreenSegments::Band>& bands, double scale) {
    const ScreenSegments::Band* used = nullptr;
    for (const auto& band : bands) {
        if (band.start < pixel && pixel <= band.end) {
            used = &band;
            break;
        }
    }
    if (used == nullptr) used = pixel <= bands.front().start ? &bands.front() : &bands.back();
    return used->screenStart + (pixel - used->start) / scale;
}

} // namespace

nlohmann::ordered_json AxisScales::toJSON() const {
    return {{"x", encodeFiniteNumber(x, "x")}, {"y", encodeFiniteNumber(y, "y")}};
}

AxisScales AxisScales::fromJSON(const JSONReader& in) {
    return {in.required<double>("x"), in.required<double>("y")};
}

nlohmann::ordered_json ImageFileSource::toJSON() const { return {{"path", path}}; }

ImageFileSource ImageFileSource::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("path")};
}

CaptureMetadata::CaptureMetadata(CaptureTarget target_, ScreenPoint screenOrigin_, double scale_,
                                 PixelSize pixelSize_, Date capturedAt_,
                                 std::optional<std::string> frontmostBundleIdentifier_,
                                 std::optional<WindowInfo> window_,
                                 std::optional<ImageFileSource> source_)
    : target(std::move(target_)), screenOrigin(screenOrigin_), scale(scale_), pixelSize(pixelSize_),
      capturedAt(capturedAt_), frontmostBundleIdentifier(std::move(frontmostBundleIdentifier_)),
      window(std::move(window_)), source(std::move(source_)) {}

CaptureMetadata CaptureMetadata::file(std::string path, const PixelSize& pixelSize, Date readAt) {
    return {
        regionCovering(pixelSize, 1),    {0, 0}, 1, pixelSize, readAt, std::nullopt, std::nullopt,
        ImageFileSource{std::move(path)}};
}

CaptureMetadata CaptureMetadata::webPage(WebSourceInfo web, const PixelSize& pixelSize,
                                         Date capturedAt) {
    const double scale = usableScale(web.scale);
    CaptureMetadata out(regionCovering(pixelSize, scale), {0, 0}, scale, pixelSize, capturedAt);
    out.web = std::move(web);
    return out;
}

// Band positions are global, so screenOrigin plays no part once the bands apply. Both axes need
// bands: with one list empty the whole image maps as one block.
PixelPoint CaptureMetadata::pixelPoint(const ScreenPoint& point) const {
    if (segments) {
        const auto x = ScreenSegments::pixel(point.x, segments->columns, scaleX());
        const auto y = ScreenSegments::pixel(point.y, segments->rows, scaleY());
        if (x && y) return {*x, *y};
    }
    return {(point.x - screenOrigin.x) * scaleX(), (point.y - screenOrigin.y) * scaleY()};
}

ScreenPoint CaptureMetadata::screenPoint(const PixelPoint& point) const {
    if (segments && !segments->columns.empty() && !segments->rows.empty())
        return {*ScreenSegments::screen(point.x, segments->columns, scaleX()),
                *ScreenSegments::screen(point.y, segments->rows, scaleY())};
    return {screenOrigin.x + point.x / scaleX(), screenOrigin.y + point.y / scaleY()};
}

PixelRect CaptureMetadata::pixelRect(const ScreenRect& rect) const {
    const double minX = std::min(rect.x, rect.x + rect.width);
    const double minY = std::min(rect.y, rect.y + rect.height);
    const double width = std::abs(rect.width);
    const double height = std::abs(rect.height);
    const PixelPoint origin = pixelPoint({minX, minY});
    if (segments) {
        // The far corner maps on its own: a rectangle across a seam spans more or fewer pixels
        // than its screen size says.
        const PixelPoint far = pixelPoint({minX + width, minY + height});
        return {origin.x, origin.y, notBelowZero(far.x - origin.x), notBelowZero(far.y - origin.y)};
    }
    return {origin.x, origin.y, width * scaleX(), height * scaleY()};
}

ScreenRect CaptureMetadata::screenRect(const PixelRect& rect) const {
    const double minX = std::min(rect.x, rect.x + rect.width);
    const double maxX = std::max(rect.x, rect.x + rect.width);
    const double minY = std::min(rect.y, rect.y + rect.height);
    const double maxY = std::max(rect.y, rect.y + rect.height);
    if (segments && !segments->columns.empty() && !segments->rows.empty()) {
        const double x0 = *ScreenSegments::screen(minX, segments->columns, scaleX());
        const double x1 = trailingScreen(maxX, segments->columns, scaleX());
        const double y0 = *ScreenSegments::screen(minY, segments->rows, scaleY());
        const double y1 = trailingScreen(maxY, segments->rows, scaleY());
        return {x0, y0, notBelowZero(x1 - x0), notBelowZero(y1 - y0)};
    }
    const ScreenPoint origin = screenPoint({minX, minY});
    return {origin.x, origin.y, std::abs(rect.width) / scaleX(), std::abs(rect.height) / scaleY()};
}

ScreenRect CaptureMetadata::screenFrame() const {
    const auto width = static_cast<double>(pixelSize.width);
    const auto height = static_cast<double>(pixelSize.height);
    if (segments) return screenRect({0, 0, width, height});
    return {screenOrigin.x, screenOrigin.y, width / scaleX(), height / scaleY()};
}

void CaptureMetadata::setScales(double x, double y) {
    if (!isPositiveFinite(x) || !isPositiveFinite(y)) return;
    const auto width = static_cast<double>(pixelSize.width);
    const auto height = static_cast<double>(pixelSize.height);
    scale = width < height ? y : x;
    // How far one uniform scale would put the far edge from where it belongs, in pixels. A
    // hair over half a pixel is allowed so that an exact half survives rounding in the division.
    const double errorX = std::abs(1 - scale / x) * width;
    const double errorY = std::abs(1 - scale / y) * height;
    if (std::max(errorX, errorY) <= 0.500000001)
        axisScales.reset();
    else
        axisScales = AxisScales{x, y};
}

CaptureMetadata CaptureMetadata::resampled(const PixelSize& newSize) const {
    CaptureMetadata out = *this;
    out.pixelSize = newSize;
    if (pixelSize.width <= 0 || pixelSize.height <= 0) return out;
    const double oldX = axisScales ? axisScales->x : scale;
    const double oldY = axisScales ? axisScales->y : scale;
    if (!isPositiveFinite(oldX) || !isPositiveFinite(oldY)) return out;
    // The screen area stays what it was; only the pixels covering it changed.
    const double pointsWide = static_cast<double>(pixelSize.width) / oldX;
    const double pointsHigh = static_cast<double>(pixelSize.height) / oldY;
    out.setScales(static_cast<double>(newSize.width) / pointsWide,
                  static_cast<double>(newSize.height) / pointsHigh);
    if (segments) out.segments = segments->resampled(pixelSize, newSize);
    return out;
}

CaptureMetadata CaptureMetadata::resized(const PixelSize& newSize, double newScale) const {
    CaptureMetadata out = *this;
    if (segments && pixelSize.width > 0 && pixelSize.height > 0)
        out.segments = segments->resampled(pixelSize, newSize);
    out.pixelSize = newSize;
    out.scale = newScale;
    out.axisScales.reset();
    return out;
}

nlohmann::ordered_json CaptureMetadata::toJSON(const JSONCodingOptions& options) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!source) out["target"] = target.toJSON();
    out["screenOrigin"] = {{"x", encodeFiniteNumber(screenOrigin.x, "screenOrigin.x")},
                           {"y", encodeFiniteNumber(screenOrigin.y, "screenOrigin.y")}};
    out["scale"] = encodeFiniteNumber(scale, "scale");
    if (axisScales) {
        out["scaleX"] = encodeFiniteNumber(axisScales->x, "scaleX");
        out["scaleY"] = encodeFiniteNumber(axisScales->y, "scaleY");
    }
    out["pixelSize"] = pixelSize.toJSON();
    out["capturedAt"] = encodeDate(capturedAt, options);
    putIfPresent(out, "frontmostBundleIdentifier", frontmostBundleIdentifier);
    putIfPresent(out, "window", window);
    putIfPresent(out, "source", source);
    putIfPresent(out, "segments", segments);
    // Empty lists say nothing a reader needs, so they are left out and read back absent.
    if (warnings && !warnings->empty()) out["warnings"] = jsonFrom(*warnings);
    if (cleanDesk && !cleanDesk->isEmpty()) out["cleanDesk"] = cleanDesk->toJSON();
    putIfPresent(out, "web", web);
    return out;
}

// The reading order is fixed so that the first fault reported is always the same one.
CaptureMetadata CaptureMetadata::fromJSON(const JSONReader& in) {
    auto source = in.optional<ImageFileSource>("source");
    const auto pixelSize = in.required<PixelSize>("pixelSize");
    const auto scale = in.required<double>("scale");
    auto target = in.optional<CaptureTarget>("target");
    // A file's image was never aimed at: its target is rebuilt from its size, so it is not
    // written. Anything else must say what it was aimed at.
    if (!target && source) target = regionCovering(pixelSize, usableScale(scale));
    if (!target) target = in.required<CaptureTarget>("target");
    const auto screenOrigin = in.required<ScreenPoint>("screenOrigin");
    const auto capturedAt = in.required<Date>("capturedAt");
    auto frontmost = in.optional<std::string>("frontmostBundleIdentifier");
    auto window = in.optional<WindowInfo>("window");

    CaptureMetadata out(std::move(*target), screenOrigin, scale, pixelSize, capturedAt,
                        std::move(frontmost), std::move(window), std::move(source));
    // Scales read from JSON are kept as written: the half-pixel rule belongs to whoever set
    // them. A lone scaleX or scaleY is ignored.
    if (const auto scaleX = in.optional<double>("scaleX")) {
        if (const auto scaleY = in.optional<double>("scaleY"))
            out.axisScales = AxisScales{*scaleX, *scaleY};
    }
    out.segments = in.optional<ScreenSegments>("segments");
    out.warnings = in.optional<std::vector<CaptureWarning>>("warnings");
    out.cleanDesk = in.optional<CleanDeskReport>("cleanDesk");
    out.web = in.optional<WebSourceInfo>("web");
    return out;
}

} // namespace vorn

std::size_t std::hash<vorn::AxisScales>::operator()(const vorn::AxisScales& scales) const noexcept {
    std::size_t seed = vorn::hashDouble(scales.x);
    vorn::hashCombine(seed, vorn::hashDouble(scales.y));
    return seed;
}

std::size_t
std::hash<vorn::CaptureMetadata>::operator()(const vorn::CaptureMetadata& metadata) const noexcept {
    using vorn::hashCombine;
    // Absent and present hash apart, whatever the present value's own hash.
    const auto optional = [](const auto& value) -> std::size_t {
        using Value = std::remove_cvref_t<decltype(*value)>;
        return value ? std::hash<Value>{}(*value) + 1 : 0;
    };
    std::size_t seed = std::hash<vorn::CaptureTarget>{}(metadata.target);
    hashCombine(seed, std::hash<vorn::ScreenPoint>{}(metadata.screenOrigin));
    hashCombine(seed, vorn::hashDouble(metadata.scale));
    hashCombine(seed, optional(metadata.axisScales));
    hashCombine(seed, std::hash<vorn::PixelSize>{}(metadata.pixelSize));
    hashCombine(seed, std::hash<vorn::Date::rep>{}(metadata.capturedAt.time_since_epoch().count()));
    hashCombine(seed, optional(metadata.frontmostBundleIdentifier));
    hashCombine(seed, optional(metadata.window));
    hashCombine(seed, optional(metadata.source));
    hashCombine(seed, optional(metadata.segments));
    hashCombine(seed, metadata.warnings.has_value());
    if (metadata.warnings) {
        hashCombine(seed, metadata.warnings->size());
        for (const auto& warning : *metadata.warnings)
            hashCombine(seed, std::hash<vorn::CaptureWarning>{}(warning));
    }
    hashCombine(seed, optional(metadata.cleanDesk));
    hashCombine(seed, optional(metadata.web));
    return seed;
}
