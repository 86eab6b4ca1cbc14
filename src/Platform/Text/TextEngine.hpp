#pragma once

// The Pango and fontconfig set-up behind this layer; included by its sources only.

#include "Platform/Text/FontDescription.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform::text {

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectDeleter>;

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionHandle = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// The loaded configuration, made once per process and never changed afterwards, so every
// thread may read it. Throws TextError when the chosen file cannot be loaded.
struct Configuration {
    FcConfig* config = nullptr; // null: fontconfig's own
    std::optional<std::filesystem::path> file;
    std::vector<std::string> families;   // sorted, unique
    std::vector<std::string> familyKeys; // the same, case-folded
};
const Configuration& configuration();

// A new Pango context over the calling thread's font map.
//
// Pango font maps are not safe to share between threads, so each thread that lays out or
// draws text gets a font map of its own (made on first use, freed when the thread ends), all
// reading the one shared, immutable fontconfig configuration, which fontconfig allows from
// any thread. Layouts therefore never cross threads: a TextLayout keeps its inputs and lays
// the text out again on the thread that draws it.
GObjectHandle<PangoContext> makeContext();

FontDescriptionHandle pangoFont(const FontDescription& font);

// Records the configuration file to load; false once the configuration is loaded.
bool chooseFile(const std::filesystem::path& file);

std::string caseFolded(const std::string& text);

} // namespace vorn::platform::text
