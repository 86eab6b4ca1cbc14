#include "VornRender/FloodFillCache.hpp"

#include "VornCore/Hashing.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace render;

FillSource::Redaction::Redaction(const std::vector<PixelRect>& input, const RGBAColor& fill)
    : color(fill) {
    runs.reserve(input.size());
    for (const PixelRect& run : input) runs.push_back(toPixelRect(toRect(run).integral()));
    color.alpha = 255;
}

FillSource::Redaction FillSource::Redaction::covering(const PixelRect& rect, double rotation,
                                                      const RGBAColor& color) {
    return Redaction(PixelCoverage::obscuringRuns(rect, rotation), color);
}

std::vector<std::pair<PixelRect, RGBAColor>> FillSource::Redaction::coverage() const {
    std::vector<std::pair<PixelRect, RGBAColor>> out;
    out.reserve(runs.size());
    for (const PixelRect& run : runs) out.emplace_back(run, color);
    return out;
}

FillSource::FillSource(platform::Image image, std::vector<Cutout> cutouts, double seamScale,
                       std::vector<Redaction> redactions, std::vector<Item> layers,
                       double layerScale, std::optional<PixelRect> layerFit)
    : m_image(std::move(image)), m_cutouts(std::move(cutouts)),
      m_seamScale(m_cutouts.empty() ? 0 : seamScale), m_redactions(std::move(redactions)),
      m_layers(std::move(layers)), m_layerScale(m_layers.empty() ? 0 : layerScale),
      m_layerFit(m_layers.empty() ? std::nullopt : layerFit) {}

FillSource FillSource::layered(std::vector<Item> items, double styleScale,
                               const std::optional<PixelRect>& fit) const {
    return FillSource(m_image, m_cutouts, m_seamScale, m_redactions, std::move(items), styleScale,
                      fit);
}

bool FillSource::operator==(const FillSource& other) const {
    return m_image.pixels() == other.m_image.pixels() && m_image.width() == other.m_image.width() &&
           m_image.height() == other.m_image.height() && m_cutouts == other.m_cutouts &&
           m_seamScale == other.m_seamScale && m_redactions == other.m_redactions &&
           m_layerScale == other.m_layerScale && m_layerFit == other.m_layerFit &&
           m_layers == other.m_layers;
}

std::size_t FillSource::hash() const {
    std::size_t seed = std::hash<const void*>{}(m_image.pixels());
    hashCombine(seed, std::hash<int>{}(m_image.width()));
    hashCombine(seed, m_cutouts.size()); // equal cut-out lists have equal counts
    hashCombine(seed, hashDouble(m_seamScale));
    hashCombine(seed, m_redactions.size());
    for (const Redaction& redaction : m_redactions) {
        hashCombine(seed, redaction.runs.size());
        for (const PixelRect& run : redaction.runs) hashCombine(seed, std::hash<PixelRect>{}(run));
        hashCombine(seed, std::hash<RGBAColor>{}(redaction.color));
    }
    hashCombine(seed, m_layers.size());
    for (const Item& item : m_layers) hashCombine(seed, std::hash<Item>{}(item));
    hashCombine(seed, hashDouble(m_layerScale));
    hashCombine(seed, m_layerFit ? std::hash<PixelRect>{}(*m_layerFit) : 0);
    return seed;
}

std::size_t FloodFillCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = key.source.hash();
    hashCombine(seed, std::hash<std::int64_t>{}(key.x));
    hashCombine(seed, std::hash<std::int64_t>{}(key.y));
    hashCombine(seed, std::hash<int>{}(key.limit));
    hashCombine(seed, std::hash<bool>{}(key.contiguous));
    return seed;
}

FloodFillCache::FloodFillCache(std::int64_t byteLimit, std::int64_t entryLimit)
    : m_byteLimit(std::max<std::int64_t>(0, byteLimit)),
      m_entryLimit(std::max<std::int64_t>(1, entryLimit)) {}

FloodFillCache::Statistics FloodFillCache::statistics() const {
    std::lock_guard lock(m_mutex);
    return {m_hits, m_misses, std::int64_t(m_entries.size()), m_bytes};
}

void FloodFillCache::removeAll() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_bytes = 0;
}

std::optional<FloodFillCache::Key> FloodFillCache::key(const FillSource& source,
                                                       const PixelPoint& seed, double tolerance,
                                                       bool contiguous) {
    constexpr double range = 1'000'000'000;
    if (!std::isfinite(seed.x) || !(std::abs(seed.x) < range) || !(std::abs(seed.y) < range))
        return std::nullopt;
    return Key{source, std::int64_t(std::floor(seed.x)), std::int64_t(std::floor(seed.y)),
               FloodFill::limit(tolerance), contiguous};
}

std::optional<std::optional<FloodFillRegion>> FloodFillCache::lookup(const Key& key) {
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        ++m_misses;
        return std::nullopt;
    }
    found->second.lastUse = ++m_clock;
    ++m_hits;
    return found->second.region;
}

void FloodFillCache::store(const std::optional<FloodFillRegion>& region, const Key& key) {
    const std::int64_t bytes = region ? std::int64_t(region->width) * region->height : 0;
    std::lock_guard lock(m_mutex);
    if (const auto old = m_entries.find(key); old != m_entries.end()) m_bytes -= old->second.bytes;
    m_entries.insert_or_assign(key, Entry{region, bytes, ++m_clock});
    m_bytes += bytes;
    while (std::int64_t(m_entries.size()) > m_entryLimit ||
           (!m_entries.empty() && m_bytes > m_byteLimit)) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
        m_bytes -= oldest->second.bytes;
        m_entries.erase(oldest);
    }
}

std::optional<FloodFillRegion>
FloodFillCache::region(const FillSource& source, const std::function<platform::Image()>& makeImage,
                       const PixelPoint& seed, double tolerance, bool contiguous) {
    const auto search = [&] {
        return ShadowCompositing::hold(
            [&] { return FloodFill::region(makeImage(), seed, tolerance, contiguous); });
    };
    const auto cacheKey = key(source, seed, tolerance, contiguous);
    if (!cacheKey) return search();
    if (auto cached = lookup(*cacheKey)) return std::move(*cached);
    auto found = search();
    store(found, *cacheKey);
    return found;
}

std::optional<FloodFillRegion> FloodFillCache::region(const platform::Image& image,
                                                      const PixelPoint& seed, double tolerance,
                                                      bool contiguous) {
    return region(
        FillSource(image), [&] { return image; }, seed, tolerance, contiguous);
}

} // namespace vorn
