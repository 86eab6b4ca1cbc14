#include "VornAutomation/CompareParams.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/TextForms.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

[[noreturn]] void refuse(StringKey key) {
    throw VornError::invalidArgument(StringCatalogue::text(key));
}

[[noreturn]] void refuse(StringKey key, std::initializer_list<StringCatalogue::Value> values) {
    throw VornError::invalidArgument(StringCatalogue::text(key, values));
}

// Written so that NaN fails too.
bool within(double value, double low, double high) { return value >= low && value <= high; }

template <class E>
std::string validList() {
    std::string out;
    for (const auto& [value, raw] : WireEnumTraits<E>::rawValues) {
        if (!out.empty()) out += ", ";
        out += raw;
    }
    return out;
}

template <class E>
void requireKnown(const std::optional<std::vector<std::string>>& entries, StringKey message) {
    if (!entries) return;
    for (const auto& entry : *entries)
        if (!wireCaseFromRawValue<E>(entry))
            refuse(message, {{"entry", entry}, {"valid", validList<E>()}});
}

template <class E>
std::vector<E> knownCases(const std::vector<std::string>& entries) {
    std::vector<E> out;
    for (const auto& entry : entries)
        if (const auto value = wireCaseFromRawValue<E>(entry)) out.push_back(*value);
    return out;
}

bool contains(const std::optional<std::vector<std::string>>& list, std::string_view value) {
    return list && std::ranges::find(*list, value) != list->end();
}

} // namespace

std::optional<ImageSource> CompareSource::imageSource() const {
    if (captureID) return ImageSource::agentCapture(*captureID);
    if (path) return ImageSource::file(*path);
    if (capture) return ImageSource::fromCapture(*capture);
    return std::nullopt;
}

void CompareSource::validate(std::string_view name) const {
    const int present = int(captureID.has_value()) + int(path.has_value()) +
                        int(itemID.has_value()) + int(capture.has_value());
    const StringCatalogue::Value named{"name", name};
    if (present == 0) refuse(strings::compareSourceNeedsOne, {named});
    if (present > 1) refuse(strings::compareSourceTakesOne, {named});
    if (itemID && !isUUIDText(trimmingSpacesAndTabs(*itemID)))
        refuse(strings::compareSourceItemIDInvalid, {named});
    if (const auto source = imageSource()) source->validate();
}

nlohmann::ordered_json CompareSource::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "captureID", captureID);
    putIfPresent(out, "path", path);
    putIfPresent(out, "itemID", itemID);
    putIfPresent(out, "capture", capture);
    return out;
}

CompareSource CompareSource::fromJSON(const JSONReader& in) {
    if (in.json().is_string()) return {.captureID = in.as<std::string>()};
    return {.captureID = in.optional<std::string>("captureID"),
            .path = in.optional<std::string>("path"),
            .itemID = in.optional<std::string>("itemID"),
            .capture = in.optional<CaptureParams>("capture")};
}

void CompareParams::validate() const {
    before.validate("before");
    if (before.capture) refuse(strings::compareBeforeFreshCapture);
    if (after) after->validate("after");
    if (align && *align != "target" && *align != "none") refuse(strings::compareAlignInvalid);
    if (compareOn && *compareOn != "color" && *compareOn != "luma")
        refuse(strings::compareOnInvalid);
    if (tolerance && (*tolerance < 0 || *tolerance > 255)) refuse(strings::compareToleranceRange);
    if (minRegion && !within(*minRegion, 0, 1000)) refuse(strings::compareMinRegionRange);
    if (mergeGap && !within(*mergeGap, 0, 1000)) refuse(strings::compareMergeGapRange);
    if (maxRegions && (*maxRegions < 1 || *maxRegions > 100))
        refuse(strings::compareMaxRegionsRange);
    if (ignoreUnits && *ignoreUnits != "pixels" && *ignoreUnits != "screen")
        refuse(strings::compareIgnoreUnitsInvalid);
    if (ignoreRects)
        for (const auto& rect : *ignoreRects)
            if (!(rect.width > 0) || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
                !std::isfinite(rect.width) || !std::isfinite(rect.height) || !(rect.height > 0))
                refuse(strings::compareIgnoreRectSize);
    if (ignoreText) {
        if (ignoreText->size() > std::size_t(maxIgnoreText))
            refuse(strings::compareIgnoreTextTooMany, {{"count", std::to_string(maxIgnoreText)}});
        for (const auto& pattern : *ignoreText) {
            if (graphemeCount(pattern) > std::size_t(maxIgnoreTextLength))
                refuse(strings::compareIgnoreTextTooLong,
                       {{"count", std::to_string(maxIgnoreTextLength)}});
            if (!compilesAsRegularExpression(pattern))
                refuse(strings::compareIgnoreTextInvalid, {{"pattern", pattern}});
        }
    }
    requireKnown<CompareIgnorePreset>(ignore, strings::compareUnknownIgnore);
    if (include)
        for (const auto& entry : *include)
            if (entry != "text")
                refuse(strings::compareUnknownInclude, {{"entry", entry}, {"valid", "text"}});
    requireKnown<CompareImageKind>(images, strings::compareUnknownImage);
    if (maxDimension && *maxDimension < 16) refuse(strings::maxDimensionTooSmall);
    if (quality && !within(*quality, 0, 1)) refuse(strings::qualityRange);
}

bool CompareParams::alignsToTarget() const { return !align || *align == "target"; }

bool CompareParams::wantsText() const { return contains(include, "text"); }

std::vector<CompareIgnorePreset> CompareParams::ignorePresets() const {
    return ignore ? knownCases<CompareIgnorePreset>(*ignore) : std::vector<CompareIgnorePreset>{};
}

bool CompareParams::needsText() const {
    return wantsText() || (ignoreText && !ignoreText->empty()) || !ignorePresets().empty();
}

std::vector<CompareImageKind> CompareParams::imageKinds() const {
    if (!images) return {CompareImageKind::overlay};
    return knownCases<CompareImageKind>(*images);
}

nlohmann::ordered_json CompareParams::toJSON() const {
    nlohmann::ordered_json out = {{"before", before.toJSON()}};
    putIfPresent(out, "after", after);
    putIfPresent(out, "align", align);
    putIfPresent(out, "tolerance", tolerance);
    putIfPresent(out, "minRegion", minRegion);
    putIfPresent(out, "mergeGap", mergeGap);
    putIfPresent(out, "maxRegions", maxRegions);
    putIfPresent(out, "compareOn", compareOn);
    putIfPresent(out, "ignoreRects", ignoreRects);
    putIfPresent(out, "ignoreUnits", ignoreUnits);
    putIfPresent(out, "ignoreText", ignoreText);
    putIfPresent(out, "ignore", ignore);
    putIfPresent(out, "include", include);
    putIfPresent(out, "images", images);
    putIfPresent(out, "maxDimension", maxDimension);
    putIfPresent(out, "format", format);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "inline", inlineImage);
    return out;
}

CompareParams CompareParams::fromJSON(const JSONReader& in) {
    return {.before = in.required<CompareSource>("before"),
            .after = in.optional<CompareSource>("after"),
            .align = in.optional<std::string>("align"),
            .tolerance = in.optional<std::int64_t>("tolerance"),
            .minRegion = in.optional<double>("minRegion"),
            .mergeGap = in.optional<double>("mergeGap"),
            .maxRegions = in.optional<std::int64_t>("maxRegions"),
            .compareOn = in.optional<std::string>("compareOn"),
            .ignoreRects = in.optional<std::vector<PixelRect>>("ignoreRects"),
            .ignoreUnits = in.optional<std::string>("ignoreUnits"),
            .ignoreText = in.optional<std::vector<std::string>>("ignoreText"),
            .ignore = in.optional<std::vector<std::string>>("ignore"),
            .include = in.optional<std::vector<std::string>>("include"),
            .images = in.optional<std::vector<std::string>>("images"),
            .maxDimension = in.optional<std::int64_t>("maxDimension"),
            .format = in.optional<ImageFormat>("format"),
            .quality = in.optional<double>("quality"),
            .inlineImage = in.optional<bool>("inline")};
}

} // namespace vorn
