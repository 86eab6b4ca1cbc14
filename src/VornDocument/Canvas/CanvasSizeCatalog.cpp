#include "VornDocument/Canvas/CanvasSizeCatalog.hpp"

#include "VornCore/Hashing.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

namespace {

using Group = CanvasSizeCatalog::Group;
using Entry = CanvasSizeCatalog::Entry;

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> groupTexts{{
    {"social", "Social"},
    {"store", "Store"},
    {"docs", "Docs and slides"},
    {"aspects", "Aspects"},
}};

Entry pixels(std::string id, std::string name, Group group, std::int64_t width, std::int64_t height,
             std::vector<std::string> aliases) {
    return {std::move(id), std::move(name), group, CanvasSize(CanvasSize::Pixels{width, height}),
            std::move(aliases)};
}

Entry aspect(std::string id, double width, double height, std::vector<std::string> aliases) {
    auto name = id;
    return {std::move(id), std::move(name), Group::aspects,
            CanvasSize(CanvasSize::Aspect{width, height}), std::move(aliases)};
}

// Display names are compared in the same normalised form as the query, with "/" read as "-"
// as well, so "Story / Reel" is found as "story / reel".
std::string entryName(std::string_view text) {
    auto out = normalizedCanvasName(text);
    std::replace(out.begin(), out.end(), '/', '-');
    return out;
}

} // namespace

std::optional<Group> Group::fromRawValue(std::string_view rawValue) {
    for (const auto group : allCases)
        if (group.rawValue() == rawValue) return group;
    return std::nullopt;
}

std::string_view Group::rawValue() const { return groupTexts[m_case].first; }
std::string_view Group::name() const { return groupTexts[m_case].second; }

std::string Entry::dimensions() const {
    if (const auto* target = std::get_if<CanvasSize::Pixels>(&size.target))
        return fmt::format("{} \u00D7 {}", target->width, target->height);
    return size.text();
}

const std::vector<Entry>& CanvasSizeCatalog::all() {
    static const std::vector<Entry> entries{
        pixels("x-post", "X post", Group::social, 1600, 900,
               {"x", "twitter", "tweet", "twitter-post", "xpost"}),
        pixels("x-header", "X header", Group::social, 1500, 500,
               {"twitter-header", "x-banner", "twitter-banner"}),
        pixels("linkedin", "LinkedIn post", Group::social, 1200, 627, {"linkedin-post", "li"}),
        pixels("linkedin-square", "LinkedIn square", Group::social, 1200, 1200, {"li-square"}),
        pixels("instagram", "Instagram square", Group::social, 1080, 1080,
               {"instagram-square", "ig", "insta", "ig-square"}),
        pixels("instagram-portrait", "Instagram portrait", Group::social, 1080, 1350,
               {"ig-portrait", "insta-portrait"}),
        pixels("story", "Story / Reel", Group::social, 1080, 1920,
               {"reel", "stories", "instagram-story", "ig-story", "tiktok"}),
        pixels("threads", "Threads", Group::social, 1080, 1350, {}),
        pixels("bluesky", "Bluesky", Group::social, 1600, 900, {"bsky"}),
        pixels("youtube-thumbnail", "YouTube thumbnail", Group::social, 1280, 720,
               {"youtube", "yt", "yt-thumbnail"}),
        pixels("og", "Open Graph", Group::social, 1200, 630,
               {"opengraph", "open-graph", "og-image", "link-preview"}),
        pixels("product-hunt", "Product Hunt", Group::social, 1270, 760, {"producthunt", "ph"}),
        pixels("app-store", "Mac App Store", Group::store, 2880, 1800,
               {"appstore", "mac-app-store", "app-store-screenshot"}),
        pixels("app-store-2560", "Mac App Store 2560", Group::store, 2560, 1600, {}),
        pixels("app-store-1440", "Mac App Store 1440", Group::store, 1440, 900, {}),
        pixels("app-store-1280", "Mac App Store 1280", Group::store, 1280, 800, {}),
        pixels("slide", "Slide 16:9", Group::docs, 1920, 1080,
               {"slides", "slide-16x9", "keynote", "deck"}),
        pixels("slide-4x3", "Slide 4:3", Group::docs, 1600, 1200, {"slide-4-3"}),
        aspect("16:9", 16, 9, {"16x9", "widescreen", "wide"}),
        aspect("4:3", 4, 3, {"4x3"}),
        aspect("1:1", 1, 1, {"1x1", "square"}),
        aspect("4:5", 4, 5, {"4x5", "portrait"}),
        aspect("9:16", 9, 16, {"9x16", "vertical", "tall"}),
        aspect("3:2", 3, 2, {"3x2"}),
    };
    return entries;
}

std::vector<Entry> CanvasSizeCatalog::entries(Group group) {
    std::vector<Entry> out;
    for (const auto& entry : all())
        if (entry.group == group) out.push_back(entry);
    return out;
}

std::optional<Entry> CanvasSizeCatalog::entry(const CanvasSize& size) {
    for (const auto& entry : all())
        if (entry.size.target == size.target) return entry;
    return std::nullopt;
}

std::optional<Entry> CanvasSizeCatalog::entry(std::string_view name) {
    const auto query = entryName(name);
    for (const auto& entry : all()) {
        if (query == entry.id || query == entryName(entry.name) ||
            std::find(entry.aliases.begin(), entry.aliases.end(), query) != entry.aliases.end())
            return entry;
    }
    return std::nullopt;
}

} // namespace vorn

std::size_t std::hash<vorn::CanvasSizeCatalog::Entry>::operator()(
    const vorn::CanvasSizeCatalog::Entry& entry) const noexcept {
    std::size_t seed = vorn::hashValues(entry.id, entry.name);
    vorn::hashCombine(seed, std::hash<int>{}(static_cast<int>(entry.group.value())));
    vorn::hashCombine(seed, std::hash<vorn::CanvasSize>{}(entry.size));
    for (const auto& alias : entry.aliases)
        vorn::hashCombine(seed, std::hash<std::string>{}(alias));
    return seed;
}
