#include "VornDocument/Canvas/BeautifySpec.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

double sanitized(double scale) { return scale > 0 && std::isfinite(scale) ? scale : 1; }

std::set<std::string> impliedGiven(const BeautifySpec& spec) {
    std::set<std::string> given;
    if (spec.background || spec.removesBackground || spec.match) given.insert("background");
    const auto add = [&given](bool present, const char* name) {
        if (present) given.insert(name);
    };
    add(spec.padding.has_value(), "padding");
    add(spec.cornerRadius.has_value(), "cornerRadius");
    add(!spec.shadow.isStandard(), "shadow");
    add(spec.size.has_value(), "size");
    add(spec.upscale.has_value(), "upscale");
    add(spec.trim.has_value(), "trim");
    add(spec.mark.has_value(), "mark");
    add(spec.inset.has_value(), "inset");
    add(spec.grain.has_value(), "grain");
    add(spec.watermark.has_value(), "watermark");
    add(spec.subject.has_value(), "subject");
    return given;
}

} // namespace

std::optional<double> BeautifySpec::ShadowChoice::radiusValue() const {
    if (const auto* radius = std::get_if<Radius>(&m_value)) return radius->pixels;
    return std::nullopt;
}

std::optional<Shadow> BeautifySpec::ShadowChoice::customShadow() const {
    if (const auto* custom = std::get_if<Custom>(&m_value)) return custom->shadow;
    return std::nullopt;
}

BeautifySpec::BeautifySpec(bool isEnabled) : isEnabled(isEnabled) {}

BeautifySpec::BeautifySpec(Parameters parameters)
    : isEnabled(parameters.isEnabled), background(std::move(parameters.background)),
      removesBackground(parameters.removesBackground), padding(parameters.padding),
      cornerRadius(parameters.cornerRadius), shadow(parameters.shadow),
      size(std::move(parameters.size)), upscale(parameters.upscale), trim(parameters.trim),
      mark(parameters.mark), balance(parameters.balance), match(parameters.match),
      lookName(std::move(parameters.lookName)), inset(parameters.inset),
      insetColor(parameters.insetColor), grain(parameters.grain),
      watermark(std::move(parameters.watermark)), subject(std::move(parameters.subject)) {
    given = parameters.given ? std::move(*parameters.given) : impliedGiven(*this);
}

const FieldNames& BeautifySpec::fieldNames() {
    static const FieldNames names{"wallpaper", "color",        "gradient",  "image",  "background",
                                  "padding",   "cornerRadius", "shadow",    "size",   "upscale",
                                  "trim",      "mark",         "balance",   "match",  "look",
                                  "inset",     "grain",        "watermark", "subject"};
    return names;
}

const std::map<std::string, std::string>& BeautifySpec::synonyms() {
    static const std::map<std::string, std::string> table = [] {
        const std::pair<const char*, std::vector<const char*>> groups[] = {
            {"wallpaper", {"wallpaperId", "wallpaper_id", "theme"}},
            {"color", {"colour", "solid", "fill"}},
            {"image", {"asset"}},
            {"background", {"backdrop", "bg"}},
            {"padding", {"margin"}},
            {"cornerRadius", {"radius", "corner_radius", "corners", "rounded", "roundness"}},
            {"shadow", {"dropShadow", "drop_shadow"}},
            {"size", {"preset", "aspect", "aspectRatio", "aspect_ratio", "canvasSize", "target"}},
            {"upscale", {"allowUpscale", "scaleUp"}},
            {"trim", {"trimEdges", "trim_edges", "trimTransparent"}},
            {"mark", {"badge", "madeWith", "made_with", "credit"}},
            {"balance", {"autoBalance", "auto_balance", "balanced"}},
            {"match", {"matchBackground", "match_background", "autoBackground"}},
            {"look", {"preset_look", "lookName", "look_name", "savedLook"}},
            {"inset", {"mat", "matte"}},
            {"grain", {"noise", "texture", "filmGrain", "film_grain"}},
            {"watermark", {"customWatermark", "brandWatermark", "brand_watermark"}},
            {"subject",
             {"removeBackground", "remove_background", "removeBg", "liftSubject", "lift_subject"}},
        };
        std::map<std::string, std::string> out;
        for (const auto& [field, aliases] : groups)
            for (const auto* alias : aliases) out.emplace(alias, field);
        return out;
    }();
    return table;
}

bool BeautifySpec::trims() const {
    if (!isEnabled) return false;
    if (trim) return *trim;
    if (base) return base->trimsTransparentEdges;
    return true;
}

bool BeautifySpec::needsAnalysis() const {
    if (!isEnabled) return false;
    return trims() || look(1).needsAnalysis();
}

BeautifyLook BeautifySpec::look(double scale) const {
    const double s = sanitized(scale);
    const auto named = [this](const char* field) { return given.contains(field); };
    BeautifyLook look = base.value_or(BeautifyLook::standard());
    if (!base) look.balance = false;

    if (removesBackground) {
        look.background.reset();
        look.matchesBackground = false;
    } else if (match) {
        // The look's own background stays for when too few matching colours are found.
        look.matchesBackground = true;
    } else if (background) {
        look.background = background;
        look.matchesBackground = false;
    }

    if (!base || named("padding"))
        look.padding = padding ? std::optional(std::max(*padding, 0.0) / s) : std::nullopt;
    if (cornerRadius) look.cornerRadius = std::max(*cornerRadius, 0.0) / s;

    if (const auto radius = shadow.radiusValue()) {
        look.shadowRadius = std::max(*radius, 0.0) / s;
    } else if (shadow.isNone()) {
        look.shadowRadius = 0;
    } else if (shadow.isStandard() && base && named("shadow") && base->shadowRadius <= 0) {
        look.shadowRadius = BeautifyLook::standardShadowRadius;
    }

    if (size) {
        look.size = size;
        if (upscale) look.size->allowsUpscale = *upscale;
    } else if (!base || named("size")) {
        look.size.reset();
    } else if (upscale && look.size) {
        look.size->allowsUpscale = *upscale;
    }

    if (!base || named("mark")) look.mark = mark;

    if (trim)
        look.trimsTransparentEdges = *trim;
    else if (!base)
        look.trimsTransparentEdges = true;

    if (balance) look.balance = *balance;
    if (inset) look.inset = std::isfinite(*inset) ? std::max(*inset, 0.0) / s : 0;
    if (grain)
        look.grain =
            *grain > 0 && std::isfinite(*grain) ? std::min(*grain, BeautifyLook::maximumGrain) : 0;

    if (!base || (watermark && watermark->kind() == WatermarkChoice::Kind::off))
        look.watermark.reset();

    if (subject)
        look.subject = subject->isEnabled ? std::optional(subject->method) : std::nullopt;
    else if (!base)
        look.subject.reset();
    return look;
}

BeautifySpec BeautifySpec::resolving(BeautifyLook look) const {
    BeautifySpec copy = *this;
    copy.base = std::move(look);
    return copy;
}

std::optional<SubjectRequest> BeautifySpec::subjectRequest() const {
    if (!isEnabled) return std::nullopt;
    if (subject) return subject->isEnabled ? subject : std::nullopt;
    if (base && base->subject) {
        SubjectRequest request;
        request.isEnabled = true;
        request.method = *base->subject;
        request.trim = true;
        return request;
    }
    return std::nullopt;
}

BeautifyFrame BeautifySpec::applied(BeautifyFrame frame, const BeautifyAnalysis& analysis) const {
    if (!isEnabled) return frame;
    auto framed = look(frame.sanitizedScale()).applied(std::move(frame), analysis);
    // Given in pixels and used exactly as given, whatever the canvas scale.
    if (const auto custom = shadow.customShadow()) framed.shadow = *custom;
    if (insetColor && framed.inset) framed.inset->color = *insetColor;
    if (watermark && watermark->kind() == WatermarkChoice::Kind::custom)
        framed.watermark = watermark->customWatermark();
    return framed;
}

BeautifyFrame BeautifySpec::applied(BeautifyFrame frame,
                                    std::optional<PixelRect> opaqueBounds) const {
    return applied(std::move(frame), BeautifyAnalysis{.opaqueBounds = opaqueBounds});
}

BeautifyLook::Application BeautifySpec::applying(Document document,
                                                 const BeautifyAnalysis& analysis,
                                                 const BrandAssetResolving* brand) const {
    if (!isEnabled) return {std::move(document)};
    const double scale = document.canvas.scale;
    auto application = look(scale).applying(std::move(document), analysis, brand);
    DocumentCanvas& canvas = application.document.canvas;
    if (const auto custom = shadow.customShadow()) canvas.shadow = *custom;
    if (insetColor && canvas.inset) canvas.inset->color = *insetColor;
    if (watermark && watermark->kind() == WatermarkChoice::Kind::custom)
        canvas.watermark = watermark->customWatermark();
    return application;
}

} // namespace vorn

std::size_t std::hash<vorn::BeautifySpec::ShadowChoice>::operator()(
    const vorn::BeautifySpec::ShadowChoice& choice) const noexcept {
    if (choice.isStandard()) return 1;
    if (choice.isNone()) return 2;
    if (const auto radius = choice.radiusValue()) {
        std::size_t seed = 3;
        vorn::hashCombine(seed, vorn::hashDouble(*radius));
        return seed;
    }
    return vorn::hashValues(4, *choice.customShadow());
}

std::size_t
std::hash<vorn::BeautifySpec>::operator()(const vorn::BeautifySpec& spec) const noexcept {
    std::size_t seed = vorn::hashValues(spec.isEnabled, spec.background, spec.removesBackground,
                                        spec.padding, spec.cornerRadius, spec.shadow, spec.size,
                                        spec.upscale, spec.trim, spec.mark, spec.balance);
    vorn::hashCombine(seed,
                      vorn::hashValues(spec.match, spec.lookName, spec.base, spec.inset,
                                       spec.insetColor, spec.grain, spec.watermark, spec.subject));
    for (const auto& name : spec.given) vorn::hashCombine(seed, std::hash<std::string>{}(name));
    return seed;
}
