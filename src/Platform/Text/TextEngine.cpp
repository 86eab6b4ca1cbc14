#include "Platform/Text/TextEngine.hpp"

#include "Platform/Environment/ExecutablePath.hpp"
#include "Platform/Text/FontCatalog.hpp"
#include "Platform/Text/TextError.hpp"

#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vorn::platform::text {

namespace {

std::mutex choiceMutex;
std::optional<std::filesystem::path> chosenFile; // under choiceMutex
bool loaded = false;                             // under choiceMutex

std::optional<std::filesystem::path> defaultFile() {
    const auto executable = currentExecutablePath();
    if (!executable) return std::nullopt;
    std::error_code error;
    const auto beside = executable->parent_path() / "fonts" / "fonts.conf";
    if (std::filesystem::is_regular_file(beside, error)) return beside;
    for (auto dir = executable->parent_path(); !dir.empty(); dir = dir.parent_path()) {
        const auto candidate = dir / "resources" / "fonts" / "fonts.conf";
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

Configuration load() {
    std::optional<std::filesystem::path> file;
    {
        std::lock_guard lock(choiceMutex);
        loaded = true;
        file = chosenFile;
    }
    if (!file) file = defaultFile();

    Configuration out;
    out.file = file;
    if (file) {
        FcConfig* config = FcConfigCreate();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file->c_str()),
                                  FcTrue) ||
            !FcConfigBuildFonts(config)) {
            FcConfigDestroy(config);
            throw TextError("cannot load the font configuration " + file->string());
        }
        out.config = config; // kept for the life of the process
    } else {
        FcInit();
    }

    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(out.config, all, fields);
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            for (int n = 0;
                 FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                out.families.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(fields);
    FcPatternDestroy(all);
    std::sort(out.families.begin(), out.families.end());
    out.families.erase(std::unique(out.families.begin(), out.families.end()), out.families.end());
    for (const auto& family : out.families) out.familyKeys.push_back(caseFolded(family));
    return out;
}

struct ThreadFontMap {
    PangoFontMap* map = nullptr;
    ~ThreadFontMap() {
        if (map) g_object_unref(map);
    }
};

} // namespace

const Configuration& configuration() {
    static const Configuration loadedConfiguration = load();
    return loadedConfiguration;
}

GObjectHandle<PangoContext> makeContext() {
    const Configuration& config = configuration();
    thread_local ThreadFontMap fontMap;
    if (!fontMap.map) {
        fontMap.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (config.config)
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap.map), config.config);
    }
    GObjectHandle<PangoContext> context(pango_font_map_create_context(fontMap.map));
    // Unhinted outlines at fractional positions with grey antialiasing: text measures and
    // looks the same at every scale and on every machine.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    pango_context_set_language(context.get(), pango_language_from_string("en"));
    return context;
}

FontDescriptionHandle pangoFont(const FontDescription& font) {
    FontDescriptionHandle description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family.c_str());
    const double size = std::isfinite(font.size) && font.size > 0 ? font.size : 1;
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      static_cast<PangoWeight>(std::clamp(font.weight, 1, 1000)));
    pango_font_description_set_style(description.get(),
                                     font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

std::string caseFolded(const std::string& text) {
    gchar* folded = g_utf8_casefold(text.c_str(), static_cast<gssize>(text.size()));
    std::string out = folded ? folded : text;
    g_free(folded);
    return out;
}

bool chooseFile(const std::filesystem::path& file) {
    std::lock_guard lock(choiceMutex);
    if (loaded) return false;
    chosenFile = file;
    return true;
}

} // namespace vorn::platform::text
