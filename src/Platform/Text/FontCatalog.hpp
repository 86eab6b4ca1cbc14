#pragma once

#include "Platform/Text/FontDescription.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

// The fonts text is drawn with. They come from the project's own font configuration
// (fonts/fonts.conf), loaded once into a private configuration so that text measures the same
// on every machine whatever the user's fontconfig setup says; the installed font folders are
// still searched, so families the user installed can be found. All functions may run on any
// thread at once.
class FontCatalog {
public:
    // Chooses the configuration file. Takes effect only when called before the first use of
    // the text system; later calls are ignored (returns false then). Without a call the file
    // is `fonts/fonts.conf` beside the executable, then `resources/fonts/fonts.conf` above it;
    // when neither exists, fontconfig's own configuration is used.
    static bool useConfigurationFile(const std::filesystem::path& file);
    // The configuration file in use, none when fontconfig's own is used. Loads the text
    // system if needed; throws TextError when the chosen file cannot be loaded.
    static std::optional<std::filesystem::path> configurationFile();

    // Whether a family of that name (case-insensitive) is installed. Generic names of the
    // configuration count as installed when the family they map to is.
    static bool isInstalled(const std::string& family);
    // The family that text in this font is actually drawn with: the family itself when
    // installed, the aliased family for generic names, else the fallback (Inter).
    static std::string resolvedFamily(const FontDescription& font);
    // The family of an installed face with this PostScript name (case-insensitive), if any.
    static std::optional<std::string> familyOfPostScriptName(const std::string& name);
    // Every installed family, sorted, without duplicates.
    static std::vector<std::string> families();

    static FontMetrics metrics(const FontDescription& font);
};

} // namespace vorn::platform
