#include "VornDocument/Markup/RGBAColor.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <vector>

namespace vorn {

namespace {

bool isSpaceOrTab(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// Spaces and tabs (all Unicode space separators) off both ends; line breaks stay.
std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(data, next, length, c);
        if (c < 0 || !isSpaceOrTab(c)) break;
        start = next;
    }
    while (length > start) {
        int32_t previous = length;
        UChar32 c = 0;
        U8_PREV(data, start, previous, c);
        if (c < 0 || !isSpaceOrTab(c)) break;
        length = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length - start));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t componentFrom(double value) {
    if (!(value > 0)) return 0; // not-a-number too
    return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0) * 255));
}

// The whole piece as a decimal number, like the standard text-to-double conversion: an
// optional sign, no white space, nothing left over.
std::optional<double> parseNumber(std::string_view piece) {
    if (piece.starts_with('+')) {
        piece.remove_prefix(1);
        if (piece.starts_with('-') || piece.starts_with('+')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

// rgb(r, g, b) or rgba(r, g, b, a) in lower case; either name takes three or four pieces.
std::optional<RGBAColor> parseRGBFunction(std::string_view text) {
    const auto open = text.find('(');
    if (open == std::string_view::npos || !text.ends_with(')')) return std::nullopt;
    const auto name = trimSpacesAndTabs(text.substr(0, open));
    if (name != "rgb" && name != "rgba") return std::nullopt;
    const auto inner = text.substr(open + 1, text.size() - open - 2);

    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= inner.size();) {
        const auto end = std::min(inner.find(',', start), inner.size());
        if (end > start) pieces.push_back(trimSpacesAndTabs(inner.substr(start, end - start)));
        start = end + 1;
    }
    if (pieces.size() != 3 && pieces.size() != 4) return std::nullopt;

    std::array<std::uint8_t, 4> components{0, 0, 0, 255};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto value = parseNumber(pieces[i]);
        const double maximum = i < 3 ? 255 : 1;
        if (!value || !std::isfinite(*value) || *value < 0 || *value > maximum) return std::nullopt;
        components[i] = static_cast<std::uint8_t>(std::lround(i < 3 ? *value : *value * 255));
    }
    return RGBAColor(components[0], components[1], components[2], components[3]);
}

} // namespace

std::optional<RGBAColor> RGBAColor::fromHex(std::string_view text) {
    auto digits = trimSpacesAndTabs(text);
    if (digits.starts_with('#')) digits.remove_prefix(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; }))
        return std::nullopt;
    std::string full;
    if (digits.size() == 3 || digits.size() == 4) {
        for (const char c : digits) full += {c, c};
    } else if (digits.size() == 6 || digits.size() == 8) {
        full = digits;
    } else {
        return std::nullopt;
    }
    if (full.size() == 6) full += "FF";
    const auto pair = [&](std::size_t i) {
        return static_cast<std::uint8_t>(hexDigit(full[2 * i]) * 16 + hexDigit(full[2 * i + 1]));
    };
    return RGBAColor(pair(0), pair(1), pair(2), pair(3));
}

std::optional<RGBAColor> RGBAColor::fromLenientText(std::string_view text) {
    if (const auto hexColor = fromHex(text)) return hexColor;
    const auto trimmed = trimSpacesAndTabs(text);
    const std::string lower = rootLowerCased(trimmed);

    std::string name = lower;
    std::erase(name, ' ');
    const auto& names = namedColors();
    if (const auto found = names.find(name); found != names.end()) return found->second;
    return parseRGBFunction(lower);
}

const std::map<std::string, RGBAColor, std::less<>>& RGBAColor::namedColors() {
    static const std::map<std::string, RGBAColor, std::less<>> names{
        {"red", {255, 59, 48, 255}},     {"orange", {255, 149, 0, 255}},
        {"yellow", {255, 204, 0, 255}},  {"green", {52, 199, 89, 255}},
        {"mint", {0, 199, 190, 255}},    {"teal", {48, 176, 199, 255}},
        {"cyan", {50, 173, 230, 255}},   {"blue", {0, 122, 255, 255}},
        {"indigo", {88, 86, 214, 255}},  {"purple", {175, 82, 222, 255}},
        {"pink", {255, 45, 85, 255}},    {"magenta", {255, 0, 255, 255}},
        {"brown", {162, 132, 94, 255}},  {"black", {0, 0, 0, 255}},
        {"white", {255, 255, 255, 255}}, {"gray", {142, 142, 147, 255}},
        {"grey", {142, 142, 147, 255}},  {"transparent", {0, 0, 0, 0}},
        {"clear", {0, 0, 0, 0}},         {"none", {0, 0, 0, 0}},
    };
    return names;
}

RGBAColor RGBAColor::fromSRGB(const ColorContrast::SRGB& srgb, std::uint8_t alpha) {
    return {componentFrom(srgb.red), componentFrom(srgb.green), componentFrom(srgb.blue), alpha};
}

std::string RGBAColor::hex() const {
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", red, green, blue, alpha);
}

std::array<double, 4> RGBAColor::components() const {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

ColorContrast::SRGB RGBAColor::srgb() const { return {red / 255.0, green / 255.0, blue / 255.0}; }

double RGBAColor::relativeLuminance() const { return ColorContrast::relativeLuminance(srgb()); }

double RGBAColor::contrastRatio(const RGBAColor& other) const {
    return ColorContrast::ratio(relativeLuminance(), other.relativeLuminance());
}

RGBAColor RGBAColor::withAlpha(double opacity) const {
    return {red, green, blue, componentFrom(opacity)};
}

RGBAColor RGBAColor::composited(const RGBAColor& background) const {
    const double a = std::clamp(alpha / 255.0, 0.0, 1.0);
    const auto mix = [a](std::uint8_t top, std::uint8_t bottom) {
        return top / 255.0 * a + bottom / 255.0 * (1 - a);
    };
    return fromSRGB(
        {mix(red, background.red), mix(green, background.green), mix(blue, background.blue)}, 255);
}

RGBAColor RGBAColor::fixingContrast(const RGBAColor& background, double target) const {
    if (contrastRatio(background) >= target) return *this;
    const auto fixed = fromSRGB(ColorContrast::fix(srgb(), background.srgb(), target).color, alpha);
    // The 8-bit rounding can leave the fix just short of the target; nudge the lightness on in
    // the direction it moved until the rounded colour reaches it.
    const double step = fixed.relativeLuminance() < background.relativeLuminance() ? -0.003 : 0.003;
    const auto lch = ColorContrast::oklch(fixed.srgb());
    double lightness = lch.lightness;
    RGBAColor current = fixed;
    for (int i = 0; i < 80 && current.contrastRatio(background) < target; ++i) {
        lightness = std::clamp(lightness + step, 0.0, 1.0);
        current = fromSRGB(ColorContrast::inGamut(lch, lightness), alpha);
    }
    if (current.contrastRatio(background) < target)
        return fromSRGB(ColorContrast::blackOrWhite(background.srgb()), alpha);
    return current;
}

RGBAColor RGBAColor::blackOrWhite() const {
    return fromSRGB(ColorContrast::blackOrWhite(srgb()), 255);
}

nlohmann::ordered_json RGBAColor::toJSON() const { return hex(); }

RGBAColor RGBAColor::fromJSON(const JSONReader& in) {
    const auto text = in.as<std::string>();
    const auto color = in.isLenient() ? fromLenientText(text) : fromHex(text);
    if (!color) {
        const std::string_view lenientForms =
            R"x(, a name such as "red" or "blue", or "rgb(255, 59, 48)")x";
        in.failHere(fmt::format(R"(expected a color like "#FF3B30" or "#FF3B30CC"{}, got "{}")",
                                in.isLenient() ? lenientForms : std::string_view(), text));
    }
    return *color;
}

std::ostream& operator<<(std::ostream& out, const RGBAColor& color) { return out << color.hex(); }

} // namespace vorn

std::size_t std::hash<vorn::RGBAColor>::operator()(const vorn::RGBAColor& color) const noexcept {
    return vorn::hashValues(color.red, color.green, color.blue, color.alpha);
}
