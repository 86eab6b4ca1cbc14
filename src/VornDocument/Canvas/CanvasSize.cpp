#include "VornDocument/Canvas/CanvasSize.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Canvas/CanvasSizeCatalog.hpp"
#include "VornDocument/Coding/FieldSuggestion.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace vorn {

namespace {

struct PresetRow {
    CanvasSize::Preset::Case preset;
    std::string_view rawValue;
    std::string_view name;
    CanvasSize::Target target;
};

const std::array<PresetRow, 7>& presetRows() {
    static const std::array<PresetRow, 7> rows{{
        {CanvasSize::Preset::wide, "16:9", "16:9", CanvasSize::Aspect{16, 9}},
        {CanvasSize::Preset::standard, "4:3", "4:3", CanvasSize::Aspect{4, 3}},
        {CanvasSize::Preset::square, "1:1", "1:1", CanvasSize::Aspect{1, 1}},
        {CanvasSize::Preset::xPost, "x-post", "X/Twitter post", CanvasSize::Pixels{1600, 900}},
        {CanvasSize::Preset::linkedIn, "linkedin", "LinkedIn", CanvasSize::Pixels{1200, 627}},
        {CanvasSize::Preset::instagram, "instagram", "Instagram", CanvasSize::Pixels{1080, 1080}},
        {CanvasSize::Preset::appStore, "app-store", "App Store", CanvasSize::Pixels{2880, 1800}},
    }};
    return rows;
}

const PresetRow& rowOf(CanvasSize::Preset preset) {
    return presetRows()[static_cast<std::size_t>(preset.value())];
}

// Decodes the UTF-8 scalar that starts at `at`; a malformed byte counts as one scalar of its own
// that is no space, so broken text is never trimmed into something else.
char32_t scalarAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
    if (size == 1 || at + size > text.size()) {
        length = 1;
        return lead < 0x80 ? lead : 0xFFFD;
    }
    char32_t scalar = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i)
        scalar = (scalar << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    length = size;
    return scalar;
}

// The tab and the Unicode space separators; line breaks are not among them.
bool isSpaceOrTab(char32_t scalar) {
    return scalar == U'\t' || scalar == U' ' || scalar == 0xA0 || scalar == 0x1680 ||
           (scalar >= 0x2000 && scalar <= 0x200A) || scalar == 0x202F || scalar == 0x205F ||
           scalar == 0x3000;
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t length = 0;
        if (!isSpaceOrTab(scalarAt(text, start, length))) break;
        start += length;
    }
    // Walk forwards to find where the trailing run of spaces begins: UTF-8 is not safely read
    // backwards through malformed bytes.
    std::size_t end = start;
    for (std::size_t at = start; at < text.size();) {
        std::size_t length = 0;
        const bool space = isSpaceOrTab(scalarAt(text, at, length));
        at += length;
        if (!space) end = at;
    }
    return text.substr(start, end - start);
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto found = text.find(separator, start);
        const auto piece =
            text.substr(start, found == std::string_view::npos ? text.npos : found - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (found == std::string_view::npos) break;
        start = found + separator.size();
    }
    return pieces;
}

// The whole piece must be a number; infinities and not-a-number count as numbers, so that
// "inf:1" is decided (and refused) as an aspect.
std::optional<double> readDouble(std::string_view piece) {
    piece = trimSpacesAndTabs(piece);
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty() || piece.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

// An optional sign and decimal digits only.
std::optional<std::int64_t> readInteger(std::string_view piece) {
    piece = trimSpacesAndTabs(piece);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty() ||
        !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return negative ? -value : value;
}

bool isValidAspect(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return false;
    return std::max(width / height, height / width) <= CanvasSize::maximumAspectRatio;
}

bool isValidPixelSide(std::int64_t side) { return side >= 1 && side <= CanvasSize::maximumPixels; }

// The names that unknownMessage() lists: presets first, then catalogue ids not yet listed.
const std::vector<std::string>& knownSizeNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& row : presetRows()) out.emplace_back(row.rawValue);
        for (const auto& entry : CanvasSizeCatalog::all())
            if (std::find(out.begin(), out.end(), entry.id) == out.end()) out.push_back(entry.id);
        return out;
    }();
    return names;
}

const FieldNames& sizeKeys() {
    static const FieldNames keys{"preset", "aspect", "width", "height", "upscale"};
    return keys;
}

// An integer JSON number that a signed 64-bit side can hold; anything else leaves the array to
// the object form, which refuses it as a type mismatch.
bool isWholeInteger(const nlohmann::ordered_json& value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return value.is_number_integer();
}

CanvasSize validated(const JSONReader& in, CanvasSize size) {
    if (!size.isValid())
        in.failHere("size " + size.text() +
                    " is not usable: sides must be positive (pixel sizes at most 32768)");
    return size;
}

} // namespace

// MARK: Preset

const std::map<std::string, CanvasSize::Preset, std::less<>>& CanvasSize::Preset::aliases() {
    static const std::map<std::string, Preset, std::less<>> table{
        {"16x9", wide},
        {"widescreen", wide},
        {"wide", wide},
        {"4x3", standard},
        {"1x1", square},
        {"square", square},
        {"x", xPost},
        {"twitter", xPost},
        {"tweet", xPost},
        {"twitter-post", xPost},
        {"x-twitter", xPost},
        {"xpost", xPost},
        {"li", linkedIn},
        {"linkedin-post", linkedIn},
        {"ig", instagram},
        {"insta", instagram},
        {"instagram-post", instagram},
        {"appstore", appStore},
        {"mac-app-store", appStore},
        {"app-store-screenshot", appStore},
    };
    return table;
}

std::optional<CanvasSize::Preset> CanvasSize::Preset::fromRawValue(std::string_view rawValue) {
    for (const auto& row : presetRows())
        if (row.rawValue == rawValue) return row.preset;
    return std::nullopt;
}

std::optional<CanvasSize::Preset> CanvasSize::Preset::resolve(std::string_view name) {
    const auto normalized = normalizedCanvasName(name);
    if (const auto exact = fromRawValue(normalized)) return exact;
    const auto& table = aliases();
    if (const auto found = table.find(normalized); found != table.end()) return found->second;
    return std::nullopt;
}

std::string_view CanvasSize::Preset::rawValue() const { return rowOf(*this).rawValue; }
std::string_view CanvasSize::Preset::name() const { return rowOf(*this).name; }
CanvasSize::Target CanvasSize::Preset::target() const { return rowOf(*this).target; }

nlohmann::ordered_json CanvasSize::Preset::toJSON() const { return std::string(rawValue()); }

CanvasSize::Preset CanvasSize::Preset::fromJSON(const JSONReader& in) {
    const auto raw = in.as<std::string>();
    const auto preset = fromRawValue(raw);
    if (!preset) in.failHere(unknownMessage(raw));
    return *preset;
}

// MARK: CanvasSize

CanvasSize::CanvasSize(Target target, bool allowsUpscale)
    : target(target), allowsUpscale(allowsUpscale) {}

CanvasSize::CanvasSize(Preset preset, bool allowsUpscale)
    : target(preset.target()), allowsUpscale(allowsUpscale) {}

CanvasSize::CanvasSize(Preset::Case preset, bool allowsUpscale)
    : CanvasSize(Preset(preset), allowsUpscale) {}

double CanvasSize::targetWidth() const {
    if (const auto* aspect = std::get_if<Aspect>(&target)) return aspect->width;
    return static_cast<double>(std::get<Pixels>(target).width);
}

double CanvasSize::targetHeight() const {
    if (const auto* aspect = std::get_if<Aspect>(&target)) return aspect->height;
    return static_cast<double>(std::get<Pixels>(target).height);
}

std::optional<CanvasSize::Preset> CanvasSize::preset() const {
    for (const auto& row : presetRows())
        if (row.target == target) return row.preset;
    return std::nullopt;
}

bool CanvasSize::isValid() const {
    if (const auto* aspect = std::get_if<Aspect>(&target))
        return isValidAspect(aspect->width, aspect->height);
    const auto& pixels = std::get<Pixels>(target);
    return isValidPixelSide(pixels.width) && isValidPixelSide(pixels.height);
}

std::string CanvasSize::text() const {
    if (const auto* aspect = std::get_if<Aspect>(&target))
        return format(aspect->width) + ":" + format(aspect->height);
    const auto& pixels = std::get<Pixels>(target);
    return fmt::format("{}x{}", pixels.width, pixels.height);
}

std::string CanvasSize::format(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9)
        return fmt::format("{}", static_cast<std::int64_t>(value));
    return fmt::format("{}", value); // fmt writes the shortest text that reads back exactly
}

std::optional<CanvasSize> CanvasSize::parse(std::string_view text) {
    if (const auto preset = Preset::resolve(text)) return CanvasSize(*preset);
    if (const auto entry = CanvasSizeCatalog::entry(text)) return entry->size;

    const auto cleaned = rootLowerCased(trimSpacesAndTabs(text));
    for (const std::string_view separator : {":", "/"}) {
        const auto pieces = nonEmptyPieces(cleaned, separator);
        if (pieces.size() != 2) continue;
        const auto width = readDouble(pieces[0]);
        const auto height = readDouble(pieces[1]);
        if (!width || !height) continue;
        // Two numbers decide: a bad ratio is refused, not tried as pixels.
        if (!isValidAspect(*width, *height)) return std::nullopt;
        return CanvasSize(Aspect{*width, *height});
    }
    for (const std::string_view separator : {"x", "\u00D7", "*"}) {
        const auto pieces = nonEmptyPieces(cleaned, separator);
        if (pieces.size() != 2) continue;
        const auto width = readInteger(pieces[0]);
        const auto height = readInteger(pieces[1]);
        if (!width || !height) continue;
        if (!isValidPixelSide(*width) || !isValidPixelSide(*height)) return std::nullopt;
        return CanvasSize(Pixels{*width, *height});
    }
    return std::nullopt;
}

std::string CanvasSize::unknownMessage(std::string_view name) {
    const auto& names = knownSizeNames();
    std::string message = "unknown size '" + std::string(name) + "'";
    if (const auto suggestion = FieldSuggestion::closest(name, names))
        message += " (did you mean '" + *suggestion + "'?)";
    std::string list;
    for (const auto& known : names) list += (list.empty() ? "" : ", ") + known;
    return message + "; use a named size (" + list +
           "), an aspect such as \"3:2\" or a pixel size such as \"1600x900\"";
}

nlohmann::ordered_json CanvasSize::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const auto named = preset()) {
        out["preset"] = std::string(named->rawValue());
    } else if (const auto* pixels = std::get_if<Pixels>(&target)) {
        out["width"] = pixels->width;
        out["height"] = pixels->height;
    } else {
        out["aspect"] = text();
    }
    if (allowsUpscale) out["upscale"] = true;
    return out;
}

CanvasSize CanvasSize::fromJSON(const JSONReader& in) {
    const auto& json = in.json();
    if (in.isLenient()) {
        if (json.is_string()) {
            const auto text = json.get<std::string>();
            const auto size = parse(text);
            if (!size) in.failHere(unknownMessage(text));
            return *size;
        }
        if (json.is_array() && json.size() == 2 && isWholeInteger(json[0]) &&
            isWholeInteger(json[1])) {
            const auto elements = in.elements();
            return validated(in, CanvasSize(Pixels{elements[0].as<std::int64_t>(),
                                                   elements[1].as<std::int64_t>()}));
        }
    }
    rejectUnknownKeys(in, sizeKeys(), "size");
    const bool upscale = in.optional<bool>("upscale").value_or(false);

    if (in.contains("preset")) {
        const auto name = in.required<std::string>("preset");
        std::optional<Target> found;
        if (!in.isLenient()) {
            if (const auto preset = Preset::fromRawValue(name)) found = preset->target();
        } else if (const auto preset = Preset::resolve(name)) {
            found = preset->target();
        } else if (const auto entry = CanvasSizeCatalog::entry(name)) {
            found = entry->size.target;
        }
        if (!found) in.fail("preset", unknownMessage(name));
        return validated(in, CanvasSize(*found, upscale));
    }
    if (in.contains("aspect")) {
        const auto text = in.required<std::string>("aspect");
        const auto size = parse(text);
        if (!size || !size->isAspect())
            in.fail("aspect", "aspect is \"width:height\", such as \"16:9\"; got \"" + text + "\"");
        return validated(in, CanvasSize(size->target, upscale));
    }
    const auto width = in.required<std::int64_t>("width");
    const auto height = in.required<std::int64_t>("height");
    return validated(in, CanvasSize(Pixels{width, height}, upscale));
}

std::string normalizedCanvasName(std::string_view name) {
    auto out = rootLowerCased(trimSpacesAndTabs(name));
    std::replace(out.begin(), out.end(), '_', '-');
    std::replace(out.begin(), out.end(), ' ', '-');
    return out;
}

} // namespace vorn

std::size_t std::hash<vorn::CanvasSize>::operator()(const vorn::CanvasSize& size) const noexcept {
    std::size_t seed = 0;
    vorn::hashCombine(seed, size.target.index());
    if (const auto* aspect = std::get_if<vorn::CanvasSize::Aspect>(&size.target)) {
        vorn::hashCombine(seed, vorn::hashDouble(aspect->width));
        vorn::hashCombine(seed, vorn::hashDouble(aspect->height));
    } else {
        const auto& pixels = std::get<vorn::CanvasSize::Pixels>(size.target);
        vorn::hashCombine(seed, std::hash<std::int64_t>{}(pixels.width));
        vorn::hashCombine(seed, std::hash<std::int64_t>{}(pixels.height));
    }
    vorn::hashCombine(seed, std::hash<bool>{}(size.allowsUpscale));
    return seed;
}
