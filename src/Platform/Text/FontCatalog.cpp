#include "Platform/Text/FontCatalog.hpp"

#include "Platform/Text/TextEngine.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vorn::platform {

namespace {

// The generic names the font configuration binds, and the family each stands for. Kept in
// step with fonts/fonts.conf.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> genericFamilies{{
    {"system-ui", "Inter"},
    {"sans-serif", "Inter"},
    {"ui-rounded", "Inter"},
    {"monospace", "DejaVu Sans Mono"},
    {"serif", "Noto Serif"},
    {"emoji", "Noto Color Emoji"},
}};

bool listed(const std::string& family) {
    const auto& keys = text::configuration().familyKeys;
    return std::find(keys.begin(), keys.end(), text::caseFolded(family)) != keys.end();
}

} // namespace

bool FontCatalog::useConfigurationFile(const std::filesystem::path& file) {
    return text::chooseFile(file);
}

std::optional<std::filesystem::path> FontCatalog::configurationFile() {
    return text::configuration().file;
}

bool FontCatalog::isInstalled(const std::string& family) {
    const std::string key = text::caseFolded(family);
    for (const auto& [generic, target] : genericFamilies)
        if (key == generic) return listed(std::string(target));
    return listed(family);
}

std::string FontCatalog::resolvedFamily(const FontDescription& font) {
    const auto context = text::makeContext();
    const auto description = text::pangoFont(font);
    text::GObjectHandle<PangoFont> loaded(pango_font_map_load_font(
        pango_context_get_font_map(context.get()), context.get(), description.get()));
    if (!loaded) return {};
    text::FontDescriptionHandle actual(pango_font_describe(loaded.get()));
    const char* family = pango_font_description_get_family(actual.get());
    return family ? family : "";
}

std::optional<std::string> FontCatalog::familyOfPostScriptName(const std::string& name) {
    const std::string key = text::caseFolded(name);
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet* fonts = FcFontList(text::configuration().config, all, fields);
    std::optional<std::string> found;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcChar8* postScript = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_POSTSCRIPT_NAME, 0, &postScript) ==
                FcResultMatch &&
            FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
            text::caseFolded(reinterpret_cast<const char*>(postScript)) == key)
            found = reinterpret_cast<const char*>(family);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(all);
    return found;
}

std::vector<std::string> FontCatalog::families() { return text::configuration().families; }

FontMetrics FontCatalog::metrics(const FontDescription& font) {
    const auto context = text::makeContext();
    const auto description = text::pangoFont(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(context.get(), description.get(),
                                                          pango_language_from_string("en"));
    FontMetrics out{pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                    pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE),
                    pango_font_metrics_get_height(metrics) / double(PANGO_SCALE)};
    pango_font_metrics_unref(metrics);
    return out;
}

} // namespace vorn::platform
