#include "VornDocument/Canvas/CanvasWatermark.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>

namespace vorn {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const std::map<std::string, CanvasWatermark::Position, std::less<>>& positionAliases() {
    using P = CanvasWatermark::Position;
    static const std::map<std::string, P, std::less<>> aliases{
        {"tl", P::topLeft},
        {"tr", P::topRight},
        {"bl", P::bottomLeft},
        {"br", P::bottomRight},
        {"tc", P::top},
        {"bc", P::bottom},
        {"c", P::center},
        {"centercenter", P::center},
        {"topcenter", P::top},
        {"bottomcenter", P::bottom},
        {"centerleft", P::left},
        {"centerright", P::right},
        {"lefttop", P::topLeft},
        {"righttop", P::topRight},
        {"leftbottom", P::bottomLeft},
        {"rightbottom", P::bottomRight},
    };
    return aliases;
}

bool isBlank(const std::optional<std::string>& text) {
    return !text || LenientText::trimmed(*text).empty();
}

// User-perceived characters: an emoji with its modifiers or a letter with its accents is one.
std::size_t characterCount(std::string_view text) {
    const icu::UnicodeString in = unicodeFromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return static_cast<std::size_t>(in.countChar32());
    characters->setText(in);
    std::size_t count = 0;
    for (std::int32_t end = characters->next(); end != icu::BreakIterator::DONE;
         end = characters->next())
        ++count;
    return count;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A fraction, or when lenient a percentage above 1, that must land inside [low, high].
double readFraction(const JSONReader& in, std::string_view key, double low, double high,
                    double fallback) {
    const auto given = in.optional<double>(key);
    if (!given) return fallback;
    const double value = in.isLenient() && *given > 1 ? *given / 100 : *given;
    if (!std::isfinite(value) || value < low || value > high)
        in.fail(key, fmt::format("watermark {} is {} to {}{}; got {}", key, shortestDecimal(low),
                                 shortestDecimal(high), in.isLenient() ? " (or a percentage)" : "",
                                 shortestDecimal(*given)));
    return value;
}

CanvasWatermark::ColorChoice readColor(const JSONReader& in) {
    using ColorChoice = CanvasWatermark::ColorChoice;
    const auto given = in.optional<std::string>("color");
    if (!given) return ColorChoice::automatic();
    const std::string lowered = rootLowerCased(*given);
    if (lowered == "auto" || lowered == "automatic") return ColorChoice::automatic();
    if (lowered == "theme") return ColorChoice::theme();
    const auto color =
        in.isLenient() ? RGBAColor::fromLenientText(*given) : RGBAColor::fromHex(*given);
    if (!color)
        in.fail("color", "watermark color is auto, theme or a color such as \"#FFFFFF\"; got " +
                             inQuotes(*given));
    return ColorChoice::custom(*color);
}

} // namespace

const std::vector<std::string>& CanvasWatermark::fieldNames() {
    static const std::vector<std::string> names{"text",   "image",  "imageDark", "position",
                                                "anchor", "margin", "size",      "opacity",
                                                "tile",   "color"};
    return names;
}

CanvasWatermark::CanvasWatermark() : CanvasWatermark(Parameters{}) {}

CanvasWatermark::CanvasWatermark(Parameters parameters)
    : text(std::move(parameters.text)), image(std::move(parameters.image)),
      imageDark(std::move(parameters.imageDark)), position(parameters.position),
      anchor(parameters.anchor), margin(parameters.margin),
      size(parameters.size.value_or(image ? defaultLogoSize : defaultTextSize)),
      opacity(parameters.opacity.value_or(parameters.tile ? defaultTiledOpacity : defaultOpacity)),
      tile(parameters.tile), color(parameters.color) {}

bool CanvasWatermark::hasContent() const { return image.has_value() || !isBlank(text); }

std::optional<std::string> CanvasWatermark::resolvedText(std::optional<Date> createdAt) const {
    if (isBlank(text)) return std::nullopt;
    return expandTokens(*text, createdAt.value_or(std::chrono::system_clock::now()));
}

std::string CanvasWatermark::expandTokens(std::string_view text, Date date) {
    if (text.find('{') == std::string_view::npos) return std::string(text);
    // The C library's broken-down time is the Gregorian calendar in the process's time zone,
    // which is what the tokens stand for, and localtime_r is safe on any thread.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int year = local.tm_year + 1900;
    std::string out(text);
    replaceAll(out, tokens[0], fmt::format("{}", year));
    replaceAll(out, tokens[1],
               fmt::format("{:04d}-{:02d}-{:02d}", year, local.tm_mon + 1, local.tm_mday));
    return out;
}

std::vector<std::string> CanvasWatermark::assetReferences() const {
    std::vector<std::string> references;
    if (image) references.push_back(*image);
    if (imageDark) references.push_back(*imageDark);
    return references;
}

int CanvasWatermark::row(Position position) { return static_cast<int>(position) / 3; }

int CanvasWatermark::column(Position position) { return static_cast<int>(position) % 3; }

CanvasWatermark::Position CanvasWatermark::positionAt(int row, int column) {
    const int r = std::clamp(row, 0, 2);
    const int c = std::clamp(column, 0, 2);
    return static_cast<Position>(r * 3 + c);
}

std::optional<CanvasWatermark::Position> CanvasWatermark::positionNamed(std::string_view name) {
    std::string lowered = rootLowerCased(name);
    replaceAll(lowered, "centre", "center");
    replaceAll(lowered, "middle", "center");
    const std::string letters = lettersOnly(lowered);
    for (const auto& [candidate, raw] : watermarkPositionRawValues)
        if (letters == rootLowerCased(raw)) return candidate;
    const auto& aliases = positionAliases();
    if (const auto found = aliases.find(letters); found != aliases.end()) return found->second;
    return std::nullopt;
}

std::optional<CanvasWatermark::Anchor> CanvasWatermark::anchorNamed(std::string_view name) {
    const std::string letters = lettersOnly(rootLowerCased(name));
    for (const std::string_view word :
         {"image", "screenshot", "picture", "photo", "capture", "onimage"})
        if (letters == word) return Anchor::image;
    for (const std::string_view word :
         {"frame", "canvas", "background", "onbackground", "padding", "whole"})
        if (letters == word) return Anchor::frame;
    return std::nullopt;
}

std::string CanvasWatermark::ColorChoice::text() const {
    switch (m_kind) {
    case Kind::automatic:
        return "auto";
    case Kind::theme:
        return "theme";
    case Kind::custom:
        break;
    }
    return m_color.hex();
}

nlohmann::ordered_json CanvasWatermark::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "text", text);
    putIfPresent(out, "image", image);
    putIfPresent(out, "imageDark", imageDark);
    out["position"] = rawValue(position);
    out["anchor"] = rawValue(anchor);
    out["margin"] = encodeFiniteNumber(margin, "watermark margin");
    out["size"] = encodeFiniteNumber(size, "watermark size");
    out["opacity"] = encodeFiniteNumber(opacity, "watermark opacity");
    out["tile"] = tile;
    out["color"] = color.text();
    return out;
}

CanvasWatermark CanvasWatermark::fromJSON(const JSONReader& in) {
    static const FieldNames allowed(fieldNames().begin(), fieldNames().end());
    rejectUnknownKeys(in, allowed, "watermark");
    Parameters read;
    read.text = in.optional<std::string>("text");
    read.image = in.optional<std::string>("image");
    read.imageDark = in.optional<std::string>("imageDark");

    if (const auto given = in.optional<std::string>("position")) {
        const auto found =
            in.isLenient() ? positionNamed(*given) : watermarkPositionFromRawValue(*given);
        if (!found)
            in.fail("position", "watermark position is one of topLeft, top, topRight, left, "
                                "center, right, bottomLeft, bottom, bottomRight; got " +
                                    inQuotes(*given));
        read.position = *found;
    }
    if (const auto given = in.optional<std::string>("anchor")) {
        const auto found =
            in.isLenient() ? anchorNamed(*given) : watermarkAnchorFromRawValue(*given);
        if (!found)
            in.fail("anchor", "watermark anchor is image (the screenshot) or frame (the whole "
                              "canvas); got " +
                                  inQuotes(*given));
        read.anchor = *found;
    }
    read.color = readColor(in);
    read.tile = in.optional<bool>("tile").value_or(false);
    read.margin = readFraction(in, "margin", 0, 0.25, defaultMargin);
    read.size = readFraction(in, "size", 0.005, maximumSize,
                             read.image ? defaultLogoSize : defaultTextSize);
    read.opacity =
        readFraction(in, "opacity", 0, 1, read.tile ? defaultTiledOpacity : defaultOpacity);

    CanvasWatermark watermark(std::move(read));
    if (!watermark.hasContent()) in.failHere("a watermark needs text or image (or both)");
    if (watermark.text) {
        const std::size_t count = characterCount(*watermark.text);
        if (count > maximumTextLength)
            in.fail("text", fmt::format("watermark text is at most {} characters; got {}",
                                        maximumTextLength, count));
    }
    if (watermark.imageDark && !watermark.image)
        in.fail("imageDark", "imageDark is the dark-background version of image; give image too");
    return watermark;
}

CanvasWatermark::Position JSONDecoding<CanvasWatermark::Position>::fromJSON(const JSONReader& in) {
    return in.asEnum(watermarkPositionRawValues);
}

nlohmann::ordered_json
JSONEncoding<CanvasWatermark::Position>::toJSON(CanvasWatermark::Position position) {
    return rawValue(position);
}

CanvasWatermark::Anchor JSONDecoding<CanvasWatermark::Anchor>::fromJSON(const JSONReader& in) {
    return in.asEnum(watermarkAnchorRawValues);
}

nlohmann::ordered_json
JSONEncoding<CanvasWatermark::Anchor>::toJSON(CanvasWatermark::Anchor anchor) {
    return rawValue(anchor);
}

} // namespace vorn

std::size_t std::hash<vorn::CanvasWatermark>::operator()(
    const vorn::CanvasWatermark& watermark) const noexcept {
    const auto& color = watermark.color;
    return vorn::hashValues(watermark.text, watermark.image, watermark.imageDark,
                            static_cast<int>(watermark.position),
                            static_cast<int>(watermark.anchor), vorn::hashDouble(watermark.margin),
                            vorn::hashDouble(watermark.size), vorn::hashDouble(watermark.opacity),
                            watermark.tile, static_cast<int>(color.kind()), color.customColor());
}
