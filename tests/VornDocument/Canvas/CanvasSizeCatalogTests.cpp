#include "VornDocument/Canvas/CanvasSizeCatalog.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vorn {
namespace {

using Group = CanvasSizeCatalog::Group;
using Pixels = CanvasSize::Pixels;
using Aspect = CanvasSize::Aspect;

std::optional<std::string> idNamed(std::string_view name) {
    const auto entry = CanvasSizeCatalog::entry(name);
    if (!entry) return std::nullopt;
    return entry->id;
}

TEST(CanvasSizeCatalogTest, ListsEveryEntryOnceInMenuOrder) {
    const auto& all = CanvasSizeCatalog::all();
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.front().id, "x-post");
    EXPECT_EQ(all.back().id, "3:2");
    std::unordered_set<std::string> ids;
    std::size_t grouped = 0;
    for (const auto group : Group::allCases) grouped += CanvasSizeCatalog::entries(group).size();
    for (const auto& entry : all) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_TRUE(entry.size.isValid()) << entry.id;
        EXPECT_FALSE(entry.size.allowsUpscale) << entry.id;
    }
    EXPECT_EQ(grouped, all.size());
}

TEST(CanvasSizeCatalogTest, GroupsKeepCatalogueOrder) {
    std::vector<std::int64_t> widths;
    for (const auto& entry : CanvasSizeCatalog::entries(Group::store))
        widths.push_back(std::get<Pixels>(entry.size.target).width);
    EXPECT_EQ(widths, (std::vector<std::int64_t>{2880, 2560, 1440, 1280}));
    EXPECT_EQ(Group(Group::docs).name(), "Docs and slides");
    EXPECT_EQ(Group(Group::docs).rawValue(), "docs");
    EXPECT_EQ(Group::fromRawValue("aspects"), Group::aspects);
    EXPECT_EQ(Group::fromRawValue("Aspects"), std::nullopt);
}

TEST(CanvasSizeCatalogTest, FindsEntriesByIdNameOrAlias) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Instagram Portrait", "instagram-portrait"},
        {"mac app store", "app-store"},
        {"Mac App Store 2560", "app-store-2560"},
        {"story / reel", "story"},
        {"Story/Reel", std::nullopt}, // the display name has spaces around its slash
        {" Slide 16:9 ", "slide"},
        {"TIKTOK", "story"},
        {"bsky", "bluesky"},
        {"vertical", "9:16"},
        {"4_5", std::nullopt},
        {"sunset", std::nullopt},
    };
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(idNamed(name), id);
    }
}

TEST(CanvasSizeCatalogTest, FindsTheFirstEntryOfASize) {
    const std::pair<CanvasSize, std::optional<std::string>> cases[] = {
        {CanvasSize(Pixels{1600, 900}), "x-post"},
        {CanvasSize(Pixels{1600, 900}, true), "x-post"},
        {CanvasSize(Pixels{1080, 1350}), "instagram-portrait"},
        {CanvasSize(Aspect{3, 2}), "3:2"},
        {CanvasSize(Aspect{32, 18}), std::nullopt},
        {CanvasSize(Aspect{1600, 900}), std::nullopt},
    };
    for (const auto& [size, id] : cases) {
        SCOPED_TRACE(size.text());
        const auto entry = CanvasSizeCatalog::entry(size);
        EXPECT_EQ(entry ? std::optional(entry->id) : std::nullopt, id);
    }
}

TEST(CanvasSizeCatalogTest, ShowsDimensions) {
    EXPECT_EQ(CanvasSizeCatalog::entry("story")->dimensions(), "1080 \u00D7 1920");
    EXPECT_EQ(CanvasSizeCatalog::entry("3:2")->dimensions(), "3:2");
}

} // namespace
} // namespace vorn
