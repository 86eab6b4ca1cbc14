#include "VornAutomation/CombineMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/TextForms.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <limits>

namespace vorn {

namespace {

[[noreturn]] void refuse(StringKey key, std::initializer_list<StringCatalogue::Value> values = {}) {
    throw VornError::invalidArgument(StringCatalogue::text(key, values));
}

template <class E, std::size_t N>
E exactCase(const std::optional<std::string>& text, E absent,
            const std::array<std::pair<E, std::string_view>, N>& cases, StringKey fault) {
    if (!text) return absent;
    for (const auto& [value, raw] : cases)
        if (*text == raw) return value;
    refuse(fault);
}

using Layout = CombineLayout;

constexpr std::array<std::pair<Layout::Arrangement, std::string_view>, 4> arrangements{{
    {Layout::Arrangement::vertical, "vertical"},
    {Layout::Arrangement::horizontal, "horizontal"},
    {Layout::Arrangement::grid, "grid"},
    {Layout::Arrangement::beforeAfter, "before-after"},
}};

constexpr std::array<std::pair<Layout::Alignment, std::string_view>, 3> alignments{{
    {Layout::Alignment::start, "start"},
    {Layout::Alignment::center, "center"},
    {Layout::Alignment::end, "end"},
}};

constexpr std::array<std::pair<Layout::Match, std::string_view>, 3> matches{{
    {Layout::Match::none, "none"},
    {Layout::Match::width, "width"},
    {Layout::Match::height, "height"},
}};

// The layout counts columns in an int; a count beyond it must still fail the range check
// rather than wrap into range.
int columnCount(std::int64_t columns) {
    if (columns < std::numeric_limits<int>::min() || columns > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(columns);
}

} // namespace

void CombineParams::validate() const {
    if (sources.size() < 2) refuse(strings::combineNeedsSources);
    if (sources.size() > CombineLayout::maxPanes)
        refuse(strings::combineTooManySources,
               {{"count", std::to_string(CombineLayout::maxPanes)}});
    for (std::size_t i = 0; i < sources.size(); ++i) sources[i].validate(i);
    combineLayout(std::nullopt);
    if (maxDimension && *maxDimension < 16) refuse(strings::maxDimensionTooSmall);
    // Written so that NaN fails too.
    if (quality && !(*quality >= 0 && *quality <= 1)) refuse(strings::qualityRange);
}

bool CombineParams::wantsThemeBackground() const {
    return background && rootLowerCased(trimmingSpacesAndTabs(*background)) == "theme";
}

CombineLayout CombineParams::combineLayout(std::optional<RGBAColor> themeColor) const {
    Layout::Parameters parameters;
    parameters.arrangement = exactCase(layout, Layout::Arrangement::horizontal, arrangements,
                                       strings::combineLayoutInvalid);
    parameters.alignment =
        exactCase(align, Layout::Alignment::center, alignments, strings::combineAlignInvalid);
    if (match)
        parameters.match =
            exactCase(match, Layout::Match::none, matches, strings::combineMatchInvalid);
    if (wantsThemeBackground()) {
        parameters.background =
            themeColor ? Layout::Background::color(*themeColor) : Layout::Background::white();
    } else if (background) {
        const auto parsed = Layout::Background::fromString(*background);
        if (!parsed) refuse(strings::combineBackgroundInvalid);
        parameters.background = *parsed;
    }
    parameters.showsLabels = labels ? std::optional(true) : captions;
    parameters.columns = columns ? columnCount(*columns) : 2;
    parameters.gap = gap.value_or(16);
    parameters.padding = padding.value_or(16);
    parameters.labels = labels;
    CombineLayout out(std::move(parameters));
    out.validate(static_cast<std::int64_t>(sources.size()));
    return out;
}

nlohmann::ordered_json CombineParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "saveTo", saveTo);
    out["sources"] = jsonFrom(sources);
    putIfPresent(out, "layout", layout);
    putIfPresent(out, "columns", columns);
    putIfPresent(out, "gap", gap);
    putIfPresent(out, "align", align);
    putIfPresent(out, "match", match);
    putIfPresent(out, "background", background);
    putIfPresent(out, "padding", padding);
    putIfPresent(out, "labels", labels);
    putIfPresent(out, "captions", captions);
    putIfPresent(out, "saveToLibrary", saveToLibrary);
    putIfPresent(out, "maxDimension", maxDimension);
    putIfPresent(out, "format", format);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "inline", inlineImage);
    return out;
}

CombineParams CombineParams::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo"),
            .sources = in.required<std::vector<CombineSource>>("sources"),
            .layout = in.optional<std::string>("layout"),
            .columns = in.optional<std::int64_t>("columns"),
            .gap = in.optional<double>("gap"),
            .align = in.optional<std::string>("align"),
            .match = in.optional<std::string>("match"),
            .background = in.optional<std::string>("background"),
            .padding = in.optional<double>("padding"),
            .labels = in.optional<std::vector<std::string>>("labels"),
            .captions = in.optional<bool>("captions"),
            .saveToLibrary = in.optional<bool>("saveToLibrary"),
            .maxDimension = in.optional<std::int64_t>("maxDimension"),
            .format = in.optional<ImageFormat>("format"),
            .quality = in.optional<double>("quality"),
            .inlineImage = in.optional<bool>("inline")};
}

nlohmann::ordered_json CombinePane::toJSON() const {
    nlohmann::ordered_json out = {{"index", index}, {"rect", jsonFrom(rect)}};
    putIfPresent(out, "labelRect", labelRect);
    putIfPresent(out, "label", label);
    putIfPresent(out, "captureID", captureID);
    putIfPresent(out, "path", path);
    putIfPresent(out, "itemID", itemID);
    out["sourcePixelSize"] = jsonFrom(sourcePixelSize);
    out["sourceScale"] = sourceScale;
    out["enlarged"] = enlarged;
    return out;
}

CombinePane CombinePane::fromJSON(const JSONReader& in) {
    return {.index = in.required<std::int64_t>("index"),
            .rect = in.required<PixelRect>("rect"),
            .labelRect = in.optional<PixelRect>("labelRect"),
            .label = in.optional<std::string>("label"),
            .captureID = in.optional<std::string>("captureID"),
            .path = in.optional<std::string>("path"),
            .itemID = in.optional<std::string>("itemID"),
            .sourcePixelSize = in.required<PixelSize>("sourcePixelSize"),
            .sourceScale = in.required<double>("sourceScale"),
            .enlarged = in.required<bool>("enlarged")};
}

nlohmann::ordered_json CombineResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "savedTo", savedTo);
    out["image"] = image.toJSON();
    out["documentPath"] = documentPath;
    out["panes"] = jsonFrom(panes);
    out["layout"] = jsonFrom(layout);
    out["fullPixelSize"] = jsonFrom(fullPixelSize);
    out["scale"] = scale;
    putIfPresent(out, "itemID", itemID);
    putIfPresent(out, "redactions", redactions);
    out["warnings"] = jsonFrom(warnings);
    out["coordinates"] = coordinates;
    return out;
}

CombineResult CombineResult::fromJSON(const JSONReader& in) {
    return {.savedTo = in.optional<SavedCopy>("savedTo"),
            .image = in.required<ImageResult>("image"),
            .documentPath = in.required<std::string>("documentPath"),
            .panes = in.required<std::vector<CombinePane>>("panes"),
            .layout = in.required<CombineLayout>("layout"),
            .fullPixelSize = in.required<PixelSize>("fullPixelSize"),
            .scale = in.required<double>("scale"),
            .itemID = in.optional<std::string>("itemID"),
            .redactions = in.optional<std::vector<Redaction>>("redactions"),
            .warnings = in.required<std::vector<std::string>>("warnings"),
            .coordinates = in.required<std::string>("coordinates")};
}

} // namespace vorn
