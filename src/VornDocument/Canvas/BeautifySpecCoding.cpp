#include "VornDocument/Canvas/BeautifySpec.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Canvas/CanvasInset.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"
#include "VornDocument/Coding/LenientText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 5> enabledWords{"auto", "default", "on", "yes", "standard"};
constexpr std::array<std::string_view, 3> disabledWords{"none", "off", "no"};
constexpr std::array<std::string_view, 3> noBackgroundWords{"none", "off", "transparent"};
constexpr std::array<std::string_view, 3> noShadowWords{"none", "off", "no"};
constexpr std::array<std::string_view, 4> noSizeWords{"free", "none", "off", "auto"};
constexpr std::array<std::string_view, 5> backgroundKeys{"wallpaper", "color", "gradient", "image",
                                                         "background"};
constexpr std::string_view matchWord = "match";
constexpr std::string_view assetPrefix = "assets/";

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// A string value lower-cased, for the keyword lists; nothing for other values.
std::optional<std::string> keyword(const nlohmann::ordered_json& value) {
    if (!value.is_string()) return std::nullopt;
    return rootLowerCased(value.get<std::string>());
}

// The reader of a member that is present, null included: some members give null a meaning
// of its own.
std::optional<JSONReader> presentMember(const JSONReader& in, std::string_view key) {
    static const nlohmann::ordered_json null;
    if (!in.json().contains(key)) return std::nullopt;
    if (auto member = in.optionalMember(key)) return member;
    return JSONReader(null, in.options());
}

CanvasBackground gradientBackground(const JSONReader& value) {
    if (value.json().is_array()) {
        std::optional<std::vector<RGBAColor>> colors;
        try {
            colors = value.as<std::vector<RGBAColor>>();
        } catch (const JSONDecodingError&) {
            // Not a list of colours: it may still be a background, whose reader words the fault.
        }
        if (colors) {
            if (colors->size() < 2) value.failHere("a gradient needs at least two colors");
            return CanvasBackground::gradient(std::move(*colors), BeautifyLook::matchAngle);
        }
    }
    return value.as<CanvasBackground>();
}

void readBackground(const JSONReader& in, BeautifySpec::Parameters& request) {
    if (const auto wallpaper = in.optional<std::string>("wallpaper")) {
        auto id = WallpaperCatalog::resolve(*wallpaper);
        if (!id) in.fail("wallpaper", CanvasBackground::unknownWallpaperMessage(*wallpaper));
        request.background = CanvasBackground::wallpaper(std::move(*id));
    }
    if (const auto color = in.optional<RGBAColor>("color"))
        request.background = CanvasBackground::solid(*color);
    if (const auto gradient = in.optionalMember("gradient"))
        request.background = gradientBackground(*gradient);
    if (auto image = in.optional<std::string>("image")) {
        if (!image->starts_with(assetPrefix)) image = std::string(assetPrefix) + *image;
        request.background = CanvasBackground::image(std::move(*image));
    }
    if (const auto value = presentMember(in, "background")) {
        const auto word = keyword(value->json());
        if (value->json().is_null() || (word && isOneOf(noBackgroundWords, *word)))
            request.removesBackground = true;
        else if (word == matchWord)
            request.match = true;
        else
            request.background = value->as<CanvasBackground>();
    }
}

BeautifySpec::ShadowChoice shadowChoice(const JSONReader& value) {
    const auto& json = value.json();
    const auto word = keyword(json);
    if (json.is_null() || (json.is_boolean() && !json.get<bool>()) ||
        (word && isOneOf(noShadowWords, *word)))
        return BeautifySpec::ShadowChoice::none();
    if (json.is_boolean()) return BeautifySpec::ShadowChoice::standard();
    if (json.is_number()) {
        const double radius = json.get<double>();
        return radius > 0 ? BeautifySpec::ShadowChoice::radius(radius)
                          : BeautifySpec::ShadowChoice::none();
    }
    return BeautifySpec::ShadowChoice::custom(value.as<Shadow>());
}

BeautifySpec fromObject(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    rejectUnknownKeys(in, BeautifySpec::fieldNames(), "beautify");

    BeautifySpec::Parameters request;
    std::set<std::string> given;
    std::vector<std::string> presentBackgroundKeys;
    for (const auto& [key, value] : in.json().items()) {
        const bool namesBackground = isOneOf(backgroundKeys, key) || key == matchWord;
        given.insert(namesBackground && key != "background" ? "background" : key);
    }
    for (const auto key : backgroundKeys) {
        if (in.json().contains(key)) presentBackgroundKeys.emplace_back(key);
    }
    if (presentBackgroundKeys.size() > 1) {
        std::string keys;
        for (const auto& key : presentBackgroundKeys) keys += (keys.empty() ? "" : " and ") + key;
        in.failHere("beautify takes one of wallpaper, color, gradient, image or background; got " +
                    keys);
    }

    readBackground(in, request);
    if (const auto padding = presentMember(in, "padding")) {
        if (keyword(padding->json()) != "auto") request.padding = in.required<double>("padding");
    }
    request.cornerRadius = in.optional<double>("cornerRadius");
    if (const auto shadow = presentMember(in, "shadow")) request.shadow = shadowChoice(*shadow);
    if (const auto size = in.optionalMember("size")) {
        const auto word = keyword(size->json());
        if (!word || !isOneOf(noSizeWords, *word)) request.size = size->as<CanvasSize>();
    }
    request.upscale = in.optional<bool>("upscale");
    request.trim = in.optional<bool>("trim");
    request.balance = in.optional<bool>("balance");
    if (const auto match = in.optional<bool>("match")) {
        if (*match && !presentBackgroundKeys.empty())
            in.failHere("beautify takes match or one of wallpaper, color, gradient, image or "
                        "background, not both");
        request.match = *match;
    }
    if (const auto look = in.optional<std::string>("look")) {
        const auto name = LenientText::trimmed(*look);
        if (name.empty())
            in.fail("look", "look is the name of a saved look (beautify_looks_list lists them)");
        request.lookName = std::string(name);
    }
    if (const auto inset = presentMember(in, "inset")) {
        const auto& json = inset->json();
        if (json.is_null() || (json.is_boolean() && !json.get<bool>())) {
            request.inset = 0;
        } else {
            const auto read = inset->as<CanvasInset>();
            request.inset = read.width;
            if (json.is_object() && json.contains("color")) request.insetColor = read.color;
        }
    }
    if (const auto grain = in.optional<double>("grain")) {
        if (!(std::isfinite(*grain) && *grain >= 0 && *grain <= 100))
            in.fail("grain",
                    "grain is 0 to 0.2 (or a percentage up to 20); got " + shortestDecimal(*grain));
        request.grain = *grain > 1 ? *grain / 100 : *grain;
    }
    if (const auto watermark = presentMember(in, "watermark"))
        request.watermark = watermark->as<WatermarkChoice>();
    if (const auto subject = presentMember(in, "subject"))
        request.subject = subject->as<SubjectRequest>();
    if (const auto mark = presentMember(in, "mark")) {
        const auto& json = mark->json();
        if (!json.is_null() && !(json.is_boolean() && !json.get<bool>()))
            request.mark = mark->as<CanvasMark>();
    }
    request.given = std::move(given);
    return BeautifySpec(std::move(request));
}

} // namespace

nlohmann::ordered_json BeautifySpec::toJSON() const {
    if (!isEnabled) return false;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (removesBackground)
        out["background"] = "none";
    else
        putIfPresent(out, "background", background);
    if (padding) out["padding"] = encodeFiniteNumber(*padding, "beautify padding");
    if (cornerRadius)
        out["cornerRadius"] = encodeFiniteNumber(*cornerRadius, "beautify corner radius");
    if (const auto radius = shadow.radiusValue())
        out["shadow"] = encodeFiniteNumber(*radius, "beautify shadow");
    else if (const auto custom = shadow.customShadow())
        out["shadow"] = custom->toJSON();
    else if (shadow.isNone())
        out["shadow"] = false;
    putIfPresent(out, "size", size);
    putIfPresent(out, "upscale", upscale);
    putIfPresent(out, "trim", trim);
    putIfPresent(out, "mark", mark);
    putIfPresent(out, "balance", balance);
    if (match) out["match"] = true;
    putIfPresent(out, "look", lookName);
    if (inset) {
        if (insetColor)
            out["inset"] = CanvasInset{*inset, *insetColor}.toJSON();
        else
            out["inset"] = encodeFiniteNumber(*inset, "beautify inset");
    }
    if (grain) out["grain"] = encodeFiniteNumber(*grain, "beautify grain");
    putIfPresent(out, "watermark", watermark);
    putIfPresent(out, "subject", subject);
    return out;
}

BeautifySpec BeautifySpec::fromJSON(const JSONReader& in) {
    const auto& json = in.json();
    if (json.is_boolean()) return BeautifySpec(json.get<bool>());
    if (json.is_string()) {
        const auto word = rootLowerCased(json.get<std::string>());
        if (isOneOf(enabledWords, word)) return BeautifySpec(true);
        if (isOneOf(disabledWords, word)) return BeautifySpec(false);
        if (word == matchWord) return BeautifySpec(Parameters{.match = true});
        return BeautifySpec(Parameters{.background = in.as<CanvasBackground>()});
    }
    return fromObject(in);
}

} // namespace vorn
