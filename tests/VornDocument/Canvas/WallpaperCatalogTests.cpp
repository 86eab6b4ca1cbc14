#include "VornDocument/Canvas/WallpaperCatalog.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(WallpaperCatalogTest, ListsTheWallpapersWithTheDefaultFirst) {
    const auto& all = WallpaperCatalog::all();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all.front().id, WallpaperCatalog::defaultID);
    EXPECT_EQ(all.back(), (WallpaperCatalog::Entry{"cloud", "Cloud", true}));
    EXPECT_EQ(WallpaperCatalog::aliases().size(), 22u);
    for (const auto& [alias, id] : WallpaperCatalog::aliases())
        EXPECT_TRUE(WallpaperCatalog::entry(id)) << alias;
}

TEST(WallpaperCatalogTest, LooksIdsUpExactly) {
    EXPECT_EQ(WallpaperCatalog::entry("peach-fizz")->name, "Peach Fizz");
    EXPECT_TRUE(WallpaperCatalog::entry("peach-fizz")->isLight);
    EXPECT_EQ(WallpaperCatalog::entry("Night-Shift"), std::nullopt);
    EXPECT_EQ(WallpaperCatalog::entry("night"), std::nullopt);
}

TEST(WallpaperCatalogTest, ResolvesLooselyWrittenNames) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Night Shift", "night-shift"},
        {"NIGHT_SHIFT", "night-shift"},
        {"nightshift", "night-shift"},
        {"night", "night-shift"},
        {"Night-Shift", "night-shift"},
        {"Deep Ocean", "deep-ocean"},
        {" Lavender Haze ", "lavender-haze"},
        {"grey", "graphite"},
        {"white", "cloud"},
        {"light", "cloud"},
        {"sunset", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WallpaperCatalog::resolve(name), id);
    }
}

} // namespace
} // namespace vorn
