#include "VornDocument/Canvas/CombineLayout.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"
#include "VornDocument/Coding/LenientText.hpp"

#include <nlohmann/json.hpp>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace vorn {

namespace {

// Trims the characters for which `drop` holds from both ends.
template <class Predicate>
std::string trimmed(std::string_view text, Predicate drop) {
    const icu::UnicodeString in = unicodeFromUTF8(text);
    std::int32_t start = 0;
    std::int32_t end = in.length();
    while (start < end && drop(in.char32At(start))) start = in.moveIndex32(start, 1);
    while (end > start) {
        const std::int32_t before = in.moveIndex32(end, -1);
        if (!drop(in.char32At(before))) break;
        end = before;
    }
    return utf8FromUnicode(in.tempSubStringBetween(start, end));
}

bool isSpaceOrTab(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// The offsets where user-perceived characters end: an emoji with its modifiers or a letter
// with its accents is one character.
std::vector<std::int32_t> characterEnds(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::vector<std::int32_t> ends;
    if (U_FAILURE(status)) {
        for (std::int32_t i = 0; i < text.length();) ends.push_back(i = text.moveIndex32(i, 1));
        return ends;
    }
    characters->setText(text);
    for (std::int32_t end = characters->next(); end != icu::BreakIterator::DONE;
         end = characters->next())
        ends.push_back(end);
    return ends;
}

std::size_t characterCount(std::string_view text) {
    return characterEnds(unicodeFromUTF8(text)).size();
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    const icu::UnicodeString in = unicodeFromUTF8(text);
    const auto ends = characterEnds(in);
    if (ends.size() <= count) return std::string(text);
    return utf8FromUnicode(in.tempSubStringBetween(0, ends[count - 1]));
}

bool isWithin(double value, double low, double high) { return value >= low && value <= high; }

} // namespace

CombineLayout::Background CombineLayout::Background::color(RGBAColor color) {
    Background background(Kind::color);
    background.m_color = color;
    return background;
}

CombineLayout::Background CombineLayout::Background::wallpaper(std::string id) {
    Background background(Kind::wallpaper);
    background.m_wallpaperID = std::move(id);
    return background;
}

std::optional<RGBAColor> CombineLayout::Background::colorValue() const {
    if (m_kind != Kind::color) return std::nullopt;
    return m_color;
}

std::optional<CombineLayout::Background>
CombineLayout::Background::fromString(std::string_view text) {
    const std::string trimmedText = trimmed(text, isSpaceOrTab);
    const std::string lowered = rootLowerCased(trimmedText);
    if (lowered == "transparent" || lowered == "none" || lowered == "clear") return transparent();
    if (lowered == "white" || lowered == "#ffffff" || lowered == "#ffffffff") return white();
    if (trimmedText.starts_with('#')) {
        const auto hexColor = RGBAColor::fromHex(trimmedText);
        if (!hexColor) return std::nullopt;
        return color(*hexColor);
    }
    if (auto id = WallpaperCatalog::resolve(trimmedText)) return wallpaper(std::move(*id));
    return std::nullopt;
}

std::string CombineLayout::Background::stringValue() const {
    switch (m_kind) {
    case Kind::transparent:
        return "transparent";
    case Kind::white:
        return "white";
    case Kind::wallpaper:
        return *m_wallpaperID;
    case Kind::color:
        break;
    }
    const std::string hex = m_color.hex();
    return m_color.alpha == 255 ? hex.substr(0, 7) : hex;
}

bool CombineLayout::Background::isLight() const {
    switch (m_kind) {
    case Kind::transparent:
        return false;
    case Kind::white:
        return true;
    case Kind::wallpaper: {
        const auto entry = WallpaperCatalog::entry(*m_wallpaperID);
        return entry && entry->isLight;
    }
    case Kind::color:
        break;
    }
    return m_color.relativeLuminance() > 0.179;
}

nlohmann::ordered_json CombineLayout::Background::toJSON() const { return stringValue(); }

CombineLayout::Background CombineLayout::Background::fromJSON(const JSONReader& in) {
    const auto text = in.as<std::string>();
    auto background = fromString(text);
    if (!background) in.failHere("unknown background '" + text + "'");
    return std::move(*background);
}

CombineLayout::CombineLayout() : CombineLayout(Parameters{}) {}

CombineLayout::CombineLayout(Parameters parameters)
    : arrangement(parameters.arrangement), columns(parameters.columns), gap(parameters.gap),
      alignment(parameters.alignment), match(parameters.match),
      background(std::move(parameters.background)), padding(parameters.padding),
      showsLabels(
          parameters.showsLabels.value_or(parameters.arrangement == Arrangement::beforeAfter)),
      labels(std::move(parameters.labels)) {}

CombineLayout::Match CombineLayout::resolvedMatch() const {
    if (match) return *match;
    return arrangement == Arrangement::beforeAfter ? Match::height : Match::none;
}

void CombineLayout::validate(std::optional<std::int64_t> paneCount) const {
    if (columns < minimumColumns || columns > maximumColumns)
        throw VornError::invalidArgument("columns must be 2...4");
    if (!isWithin(gap, 0, maximumGap))
        throw VornError::invalidArgument("gap must be 0...64 points");
    if (!isWithin(padding, 0, maximumPadding))
        throw VornError::invalidArgument("padding must be 0...128 points");
    if (labels && labels->size() > maxPanes)
        throw VornError::invalidArgument("labels takes at most 24 entries");
    if (labels)
        for (const auto& entry : *labels)
            if (characterCount(entry) > maxLabelLength)
                throw VornError::invalidArgument("each label is at most 80 characters");
    if (!paneCount) return;
    if (*paneCount <= 1) throw VornError::invalidArgument("combine needs two or more images");
    if (*paneCount > static_cast<std::int64_t>(maxPanes))
        throw VornError::invalidArgument("combine takes at most 24 images");
    if (arrangement == Arrangement::beforeAfter && *paneCount != 2)
        throw VornError::invalidArgument("before-after takes exactly two images");
}

std::optional<std::string> CombineLayout::label(std::size_t pane,
                                                const std::optional<std::string>& caption,
                                                const LabelDefaults& defaults) const {
    if (!showsLabels) return std::nullopt;
    if (labels && pane < labels->size()) {
        std::string entry(LenientText::trimmed((*labels)[pane]));
        if (entry.empty()) return std::nullopt;
        return entry;
    }
    if (arrangement == Arrangement::beforeAfter) {
        if (pane == 0) return defaults.before;
        if (pane == 1) return defaults.after;
        return std::nullopt;
    }
    if (!caption) return std::nullopt;
    const std::string text(LenientText::trimmed(*caption));
    if (text.empty()) return std::nullopt;
    return firstCharacters(text, maxLabelLength);
}

nlohmann::ordered_json CombineLayout::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["layout"] = rawValue(arrangement);
    out["columns"] = columns;
    out["gap"] = encodeFiniteNumber(gap, "combine gap");
    out["align"] = rawValue(alignment);
    if (match) out["match"] = rawValue(*match);
    out["background"] = background.toJSON();
    out["padding"] = encodeFiniteNumber(padding, "combine padding");
    out["captions"] = showsLabels;
    putIfPresent(out, "labels", labels);
    return out;
}

CombineLayout CombineLayout::fromJSON(const JSONReader& in) {
    Parameters read;
    read.arrangement =
        in.optionalEnum("layout", combineArrangementRawValues).value_or(Arrangement::horizontal);
    read.columns = in.optional<int>("columns").value_or(2);
    read.gap = in.optional<double>("gap").value_or(16);
    read.alignment =
        in.optionalEnum("align", combineAlignmentRawValues).value_or(Alignment::center);
    read.match = in.optionalEnum("match", combineMatchRawValues);
    if (auto given = in.optional<Background>("background")) read.background = std::move(*given);
    read.padding = in.optional<double>("padding").value_or(16);
    read.showsLabels = in.optional<bool>("captions");
    read.labels = in.optional<std::vector<std::string>>("labels");
    return CombineLayout(std::move(read));
}

} // namespace vorn

std::size_t
std::hash<vorn::CombineLayout>::operator()(const vorn::CombineLayout& layout) const noexcept {
    std::size_t labels = 0;
    if (layout.labels)
        for (const auto& entry : *layout.labels)
            vorn::hashCombine(labels, std::hash<std::string>{}(entry));
    const auto& background = layout.background;
    return vorn::hashValues(
        static_cast<int>(layout.arrangement), layout.columns, vorn::hashDouble(layout.gap),
        static_cast<int>(layout.alignment), layout.match ? static_cast<int>(*layout.match) : -1,
        static_cast<int>(background.kind()), background.colorValue(), background.wallpaperID(),
        vorn::hashDouble(layout.padding), layout.showsLabels, layout.labels.has_value(), labels);
}
