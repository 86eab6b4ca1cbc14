#include "VornCore/Capture/CaptureMetadata.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <cmath>

namespace vorn {

namespace {

// A scale that can divide a pixel size into points; anything else stands for 1.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

CaptureTarget regionCovering(const PixelSize& pixelSize, double scale) {
    return CaptureTarget::region({0, 0, static_cast<double>(pixelSize.width) / scale,
                                  static_cast<double>(pixelSize.height) / scale});
}

} // namespace

nlohmann::json AxisScales::toJSON() const {
    return {{"x", encodeFiniteNumber(x, "x")}, {"y", encodeFiniteNumber(y, "y")}};
}

AxisScales AxisScales::fromJSON(const JSONReader& in) {
    return {in.required<double>("x"), in.required<double>("y")};
}

nlohmann::json ImageFileSource::toJSON() const { return {{"path", path}}; }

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

nlohmann::json CaptureMetadata::toJSON(const JSONCodingOptions& options) const {
    nlohmann::json out = nlohmann::json::object();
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
