#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The built-in wallpapers a canvas background can show. Only ids, display names
// and lightness live here; the renderer draws the art. A constant table, built
// once on first use (safe from any thread) and read-only afterwards.
class WallpaperCatalog {
public:
    struct Entry {
        std::string id; // written into documents and requests
        std::string name;
        bool isLight = false; // dark text and marks read on it

        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view defaultID = "night-shift";

    WallpaperCatalog() = delete;

    // Every wallpaper, in the order the background inspector lists them.
    static const std::vector<Entry>& all();
    // Further names, already normalised, and the ids they stand for.
    static const std::map<std::string, std::string, std::less<>>& aliases();
    // The entry whose id is exactly the text (case-sensitive).
    static std::optional<Entry> entry(std::string_view id);
    // The id for a loosely written name (trimmed, lower-cased, "_" and spaces
    // read as "-"), or none; callers word their own refusal.
    static std::optional<std::string> resolve(std::string_view name);
};

} // namespace vorn

template <>
struct std::hash<vorn::WallpaperCatalog::Entry> {
    std::size_t operator()(const vorn::WallpaperCatalog::Entry& entry) const noexcept;
};
