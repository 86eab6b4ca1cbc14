#include "VornDocument/Canvas/WallpaperCatalog.hpp"

#include "VornCore/Hashing.hpp"
#include "VornDocument/Canvas/CanvasSize.hpp"

namespace vorn {

const std::vector<WallpaperCatalog::Entry>& WallpaperCatalog::all() {
    static const std::vector<Entry> entries{
        {"night-shift", "Night Shift", false},
        {"bayou-dusk", "Bayou Dusk", false},
        {"reradeza", "Reradeza", false},
        {"aurora", "Aurora", false},
        {"deep-ocean", "Deep Ocean", false},
        {"midnight", "Midnight", false},
        {"graphite", "Graphite", false},
        {"peach-fizz", "Peach Fizz", true},
        {"lavender-haze", "Lavender Haze", true},
        {"citrus", "Citrus", true},
        {"cloud", "Cloud", true},
    };
    return entries;
}

const std::map<std::string, std::string, std::less<>>& WallpaperCatalog::aliases() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"nightshift", "night-shift"},
        {"night", "night-shift"},
        {"kivvo", "night-shift"},
        {"lime", "night-shift"},
        {"bayou", "bayou-dusk"},
        {"dusk", "bayou-dusk"},
        {"bayoudusk", "bayou-dusk"},
        {"reradeza-orange", "reradeza"},
        {"orange", "reradeza"},
        {"blaze", "reradeza"},
        {"kivvo-mode", "reradeza"},
        {"ocean", "deep-ocean"},
        {"deepocean", "deep-ocean"},
        {"blue", "deep-ocean"},
        {"peach", "peach-fizz"},
        {"lavender", "lavender-haze"},
        {"haze", "lavender-haze"},
        {"gray", "graphite"},
        {"grey", "graphite"},
        {"dark", "graphite"},
        {"light", "cloud"},
        {"white", "cloud"},
    };
    return table;
}

std::optional<WallpaperCatalog::Entry> WallpaperCatalog::entry(std::string_view id) {
    for (const auto& entry : all())
        if (entry.id == id) return entry;
    return std::nullopt;
}

std::optional<std::string> WallpaperCatalog::resolve(std::string_view name) {
    const auto normalized = normalizedCanvasName(name);
    if (const auto exact = entry(normalized)) return exact->id;
    const auto& table = aliases();
    if (const auto found = table.find(normalized); found != table.end()) return found->second;
    return std::nullopt;
}

} // namespace vorn

std::size_t std::hash<vorn::WallpaperCatalog::Entry>::operator()(
    const vorn::WallpaperCatalog::Entry& entry) const noexcept {
    return vorn::hashValues(entry.id, entry.name, entry.isLight);
}
