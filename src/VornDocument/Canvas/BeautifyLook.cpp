#include "VornDocument/Canvas/BeautifyLook.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Canvas/CanvasInset.hpp"
#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr double minimumAutoPadding = 24; // points
constexpr double maximumAutoPadding = 96; // points
constexpr double autoPaddingShare = 0.06; // of the longer side

double sanitized(double scale) { return scale > 0 && std::isfinite(scale) ? scale : 1; }

// The automatic padding in points, unrounded.
double autoPaddingPoints(double width, double height, double scale) {
    const double points = std::max(width, height) / scale * autoPaddingShare;
    if (!(points > minimumAutoPadding)) return minimumAutoPadding;
    return std::min(points, maximumAutoPadding);
}

// A value that fails to read is dropped rather than failing the whole look: a saved look
// whose watermark a newer build wrote differently must still load.
template <class T>
std::optional<T> forgivingMember(const JSONReader& in, std::string_view key) {
    try {
        return in.optional<T>(key);
    } catch (const JSONDecodingError&) {
        return std::nullopt;
    }
}

std::optional<SubjectChoice> lookSubject(const std::optional<CanvasSubject>& subject) {
    if (!subject) return std::nullopt;
    switch (subject->method) {
    case CanvasSubject::Method::subject:
        return SubjectChoice::subject;
    case CanvasSubject::Method::color:
        return SubjectChoice::color;
    case CanvasSubject::Method::transparent:
        return SubjectChoice::automatic;
    }
    return std::nullopt;
}

} // namespace

double BeautifyFrame::sanitizedScale() const { return sanitized(scale); }

PixelSize BeautifyFrame::contentSize() const {
    if (cutouts.empty()) return {width, height};
    return CutoutMap(cutouts, {width, height}).contentSize();
}

const BeautifyLook& BeautifyLook::standard() {
    static const BeautifyLook look{
        .background = CanvasBackground::wallpaper(std::string(WallpaperCatalog::defaultID)),
    };
    return look;
}

BeautifyLook BeautifyLook::fromCanvas(const BeautifyFrame& canvas, std::optional<std::string> name,
                                      bool trimsTransparentEdges, bool balance,
                                      bool matchesBackground,
                                      const std::optional<std::string>& logoID) {
    const double s = canvas.sanitizedScale();
    BeautifyLook look;
    look.name = std::move(name);
    look.background = canvas.background;
    look.matchesBackground = matchesBackground;
    look.balance = balance;
    look.inset = canvas.inset ? canvas.inset->width / s : 0;
    look.grain = canvas.grain.value_or(0);
    look.padding = canvas.padding / s;
    look.cornerRadius = canvas.cornerRadius / s;
    look.shadowRadius =
        canvas.shadow && canvas.shadow->color.alpha != 0 ? canvas.shadow->radius / s : 0;
    look.size = canvas.size;
    look.mark = canvas.mark;
    look.trimsTransparentEdges = trimsTransparentEdges;
    if (canvas.watermark) {
        const auto& source = *canvas.watermark;
        std::optional<std::string> logo;
        if (source.image) logo = LookWatermark::logoID(source.image);
        if (source.image && !logo) logo = logoID;
        LookWatermark watermark(source, logo);
        const bool hasText = watermark.text && !watermark.text->empty();
        if (watermark.logo || hasText) look.watermark = std::move(watermark);
    }
    look.subject = lookSubject(canvas.subject);
    return look;
}

bool BeautifyLook::needsAnalysis() const { return balance || matchesBackground || inset > 0; }

double BeautifyLook::autoPadding(double width, double height, double scale) {
    const double s = sanitized(scale);
    return std::round(s * autoPaddingPoints(width, height, s));
}

std::optional<PixelRect> BeautifyLook::trimmedCrop(const PixelRect& crop, const PixelRect& bounds) {
    const double boundsLeft = std::floor(bounds.minX());
    const double boundsRight = std::ceil(bounds.maxX());
    const double boundsTop = std::floor(bounds.minY());
    const double boundsBottom = std::ceil(bounds.maxY());

    const double left = std::max(crop.minX(), boundsLeft);
    const double width = std::min(boundsRight, crop.maxX()) - left;
    if (!(width >= 1)) return std::nullopt;
    const double top = std::max(crop.minY(), boundsTop);
    const double height = std::min(boundsBottom, crop.maxY()) - top;
    if (!(height >= 1)) return std::nullopt;

    const PixelRect trimmed{left, top, width, height};
    if (trimmed == crop) return std::nullopt;
    return trimmed;
}

BeautifyFrame BeautifyLook::applied(BeautifyFrame frame, const BeautifyAnalysis& analysis) const {
    const double s = frame.sanitizedScale();
    const auto content = frame.contentSize();
    const PixelRect whole{0, 0, static_cast<double>(content.width),
                          static_cast<double>(content.height)};

    if (!frame.subject) {
        bool trimmed = false;
        if (trimsTransparentEdges && analysis.opaqueBounds) {
            if (auto crop = trimmedCrop(frame.crop.value_or(whole), *analysis.opaqueBounds)) {
                frame.crop = crop;
                trimmed = true;
            }
        }
        if (!trimmed && balance && !frame.crop && frame.cutouts.empty() && analysis.contentBounds) {
            if (auto crop = trimmedCrop(whole, *analysis.contentBounds)) frame.crop = crop;
        }
    }
    const double framedWidth = frame.crop ? frame.crop->width : whole.width;
    const double framedHeight = frame.crop ? frame.crop->height : whole.height;

    if (matchesBackground && analysis.matchColors && analysis.matchColors->size() >= 2)
        frame.background = CanvasBackground::gradient(*analysis.matchColors, matchAngle);
    else
        frame.background = background;

    frame.inset.reset();
    if (inset > 0 && std::isfinite(inset))
        frame.inset =
            CanvasInset{std::round(s * inset), analysis.edgeColor.value_or(RGBAColors::white)};

    frame.grain.reset();
    if (grain > 0 && std::isfinite(grain)) frame.grain = std::min(grain, maximumGrain);

    const double paddingPoints =
        padding ? *padding : autoPaddingPoints(framedWidth, framedHeight, s);
    frame.padding = std::round(s * paddingPoints);
    frame.cornerRadius = std::round(s * std::max(cornerRadius, 0.0));

    frame.shadow.reset();
    if (shadowRadius > 0)
        frame.shadow =
            Shadow{shadowColor, std::round(s * shadowRadius), 0, std::round(s * shadowRadius / 3)};

    frame.size = size;
    frame.mark = mark;

    frame.watermark.reset();
    if (watermark) {
        auto made = watermark->canvasWatermark(std::nullopt, std::nullopt);
        if (made.hasContent()) frame.watermark = std::move(made);
    }
    return frame;
}

BeautifyFrame BeautifyLook::applied(BeautifyFrame frame,
                                    std::optional<PixelRect> opaqueBounds) const {
    return applied(std::move(frame), BeautifyAnalysis{.opaqueBounds = opaqueBounds});
}

Document BeautifyLook::applied(Document document, const BeautifyAnalysis& analysis) const {
    DocumentCanvas& canvas = document.canvas;
    BeautifyFrame frame{canvas.width,        canvas.height, canvas.scale,      canvas.cutouts,
                        canvas.subject,      document.crop, canvas.background, canvas.padding,
                        canvas.cornerRadius, canvas.shadow, canvas.size,       canvas.mark,
                        canvas.inset,        canvas.grain,  canvas.watermark};
    frame = applied(std::move(frame), analysis);
    document.crop = frame.crop;
    canvas.background = std::move(frame.background);
    canvas.padding = frame.padding;
    canvas.cornerRadius = frame.cornerRadius;
    canvas.shadow = frame.shadow;
    canvas.size = std::move(frame.size);
    canvas.mark = std::move(frame.mark);
    canvas.inset = frame.inset;
    canvas.grain = frame.grain;
    canvas.watermark = std::move(frame.watermark);
    return document;
}

BeautifyLook::Application BeautifyLook::applying(Document document,
                                                 const BeautifyAnalysis& analysis,
                                                 const BrandAssetResolving* brand) const {
    Application out{applied(std::move(document), analysis)};
    if (!watermark) {
        out.document.canvas.watermark.reset();
        return out;
    }
    std::optional<std::string> image;
    std::optional<std::string> imageDark;
    if (const auto id = watermark->logoID()) {
        std::optional<std::vector<std::uint8_t>> light;
        if (brand) light = brand->logoPNG(*id, false);
        if (light) {
            const std::string name = LookWatermark::assetName(*id, false);
            out.assets[name] = std::move(*light);
            image = "assets/" + name;
            if (auto dark = brand->logoPNG(*id, true)) {
                const std::string darkName = LookWatermark::assetName(*id, true);
                out.assets[darkName] = std::move(*dark);
                imageDark = "assets/" + darkName;
            }
        } else {
            out.warnings.emplace_back(missingLogoWarning);
        }
    }
    CanvasWatermark made = watermark->canvasWatermark(std::move(image), std::move(imageDark));
    if (made.hasContent())
        out.document.canvas.watermark = std::move(made);
    else
        out.document.canvas.watermark.reset();
    return out;
}

nlohmann::ordered_json BeautifyLook::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "name", name);
    out["background"] = background ? background->toJSON() : nlohmann::ordered_json(nullptr);
    if (matchesBackground) out["match"] = true;
    if (padding) out["padding"] = encodeFiniteNumber(*padding, "look padding");
    out["cornerRadius"] = encodeFiniteNumber(cornerRadius, "look corner radius");
    out["shadowRadius"] = encodeFiniteNumber(shadowRadius, "look shadow radius");
    putIfPresent(out, "size", size);
    putIfPresent(out, "mark", mark);
    out["trimsTransparentEdges"] = trimsTransparentEdges;
    out["balance"] = balance;
    if (inset > 0) out["inset"] = encodeFiniteNumber(inset, "look inset");
    if (grain > 0) out["grain"] = encodeFiniteNumber(grain, "look grain");
    putIfPresent(out, "watermark", watermark);
    if (subject) out["subject"] = rawValue(*subject);
    return out;
}

BeautifyLook BeautifyLook::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    BeautifyLook look;
    look.name = in.optional<std::string>("name");
    // Absent means the standard background; an explicit null means none.
    if (in.json().contains("background"))
        look.background = in.optional<CanvasBackground>("background");
    else
        look.background = standard().background;
    look.matchesBackground = in.optional<bool>("match").value_or(false);
    look.padding = in.optional<double>("padding");
    look.cornerRadius = in.optional<double>("cornerRadius").value_or(standardCornerRadius);
    look.shadowRadius = in.optional<double>("shadowRadius").value_or(standardShadowRadius);
    look.size = in.optional<CanvasSize>("size");
    look.mark = in.optional<CanvasMark>("mark");
    look.trimsTransparentEdges = in.optional<bool>("trimsTransparentEdges").value_or(true);
    look.balance = in.optional<bool>("balance").value_or(false);
    look.inset = in.optional<double>("inset").value_or(0);
    look.grain = in.optional<double>("grain").value_or(0);
    look.watermark = forgivingMember<LookWatermark>(in, "watermark");
    look.subject = forgivingMember<SubjectChoice>(in, "subject");
    return look;
}

} // namespace vorn

std::size_t std::hash<vorn::BeautifyAnalysis>::operator()(
    const vorn::BeautifyAnalysis& analysis) const noexcept {
    std::size_t seed = std::hash<std::optional<vorn::PixelRect>>{}(analysis.opaqueBounds);
    vorn::hashCombine(seed, std::hash<std::optional<vorn::PixelRect>>{}(analysis.contentBounds));
    vorn::hashCombine(seed, std::hash<std::optional<vorn::RGBAColor>>{}(analysis.edgeColor));
    vorn::hashCombine(seed, analysis.matchColors.has_value());
    if (analysis.matchColors) {
        for (const auto& color : *analysis.matchColors)
            vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(color));
    }
    return seed;
}

std::size_t std::hash<vorn::BeautifyLook::Application>::operator()(
    const vorn::BeautifyLook::Application& application) const noexcept {
    std::size_t seed = std::hash<vorn::Document>{}(application.document);
    for (const auto& [name, data] : application.assets) {
        vorn::hashCombine(seed, std::hash<std::string>{}(name));
        vorn::hashCombine(seed, std::hash<std::string_view>{}(std::string_view(
                                    reinterpret_cast<const char*>(data.data()), data.size())));
    }
    for (const auto& warning : application.warnings)
        vorn::hashCombine(seed, std::hash<std::string>{}(warning));
    return seed;
}

std::size_t
std::hash<vorn::BeautifyLook>::operator()(const vorn::BeautifyLook& look) const noexcept {
    std::size_t seed = std::hash<std::optional<std::string>>{}(look.name);
    vorn::hashCombine(seed, std::hash<std::optional<vorn::CanvasBackground>>{}(look.background));
    vorn::hashCombine(seed, look.matchesBackground);
    vorn::hashCombine(seed, look.balance);
    vorn::hashCombine(seed, vorn::hashDouble(look.inset));
    vorn::hashCombine(seed, vorn::hashDouble(look.grain));
    vorn::hashCombine(seed, look.padding ? vorn::hashDouble(*look.padding) : 1);
    vorn::hashCombine(seed, vorn::hashDouble(look.cornerRadius));
    vorn::hashCombine(seed, vorn::hashDouble(look.shadowRadius));
    vorn::hashCombine(seed, std::hash<std::optional<vorn::CanvasSize>>{}(look.size));
    vorn::hashCombine(seed, std::hash<std::optional<vorn::CanvasMark>>{}(look.mark));
    vorn::hashCombine(seed, look.trimsTransparentEdges);
    vorn::hashCombine(seed, std::hash<std::optional<vorn::LookWatermark>>{}(look.watermark));
    vorn::hashCombine(seed, look.subject ? static_cast<std::size_t>(*look.subject) + 1 : 0);
    return seed;
}
