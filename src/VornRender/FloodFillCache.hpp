#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Canvas/Cutout.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornRender/FloodFill.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vorn {

// What the pixels a flood fill searches are made of, without drawing them: the original image
// (by identity: images sharing one pixel buffer are the same image, never compared by
// pixels), its cut-outs, the redactions burned in and the items drawn over it. The first part
// of a region cache key. Fields that cannot change the pixels are normalised away so that
// they cannot split a key. An immutable value.
class FillSource {
public:
    struct Redaction {
        std::vector<PixelRect> runs; // whole pixels
        RGBAColor color;             // alpha always 255

        // Each run standardised and rounded outwards; the colour made opaque.
        Redaction(const std::vector<PixelRect>& runs, const RGBAColor& color);
        // The whole-pixel runs the rectangle turned by `rotation` degrees touches.
        static Redaction covering(const PixelRect& rect, double rotation, const RGBAColor& color);

        // The runs with their colour, for burning them into an image.
        std::vector<std::pair<PixelRect, RGBAColor>> coverage() const;
        bool operator==(const Redaction&) const = default;
    };

    FillSource(platform::Image image, std::vector<Cutout> cutouts = {}, double seamScale = 0,
               std::vector<Redaction> redactions = {}, std::vector<Item> layers = {},
               double layerScale = 0, std::optional<PixelRect> layerFit = std::nullopt);

    const platform::Image& image() const { return m_image; }
    const std::vector<Cutout>& cutouts() const { return m_cutouts; }
    double seamScale() const { return m_seamScale; }
    const std::vector<Redaction>& redactions() const { return m_redactions; }
    const std::vector<Item>& layers() const { return m_layers; }
    double layerScale() const { return m_layerScale; }
    const std::optional<PixelRect>& layerFit() const { return m_layerFit; }

    // The same source with the items below a fill drawn over it.
    FillSource layered(std::vector<Item> items, double styleScale,
                       const std::optional<PixelRect>& fit) const;

    // Cheap fields first; the layers, the costliest, last.
    bool operator==(const FillSource& other) const;
    std::size_t hash() const;

private:
    platform::Image m_image; // kept so that its identity cannot be reused while keyed
    std::vector<Cutout> m_cutouts;
    double m_seamScale;
    std::vector<Redaction> m_redactions;
    std::vector<Item> m_layers;
    double m_layerScale;
    std::optional<PixelRect> m_layerFit;
};

// The regions found by recent flood-fill searches, shared by reference between renders and
// threads. Keyed by the source, the seed pixel, the tolerance's limit and the flag; the least
// recently used entries leave to stay within an entry count and a byte budget (one byte per
// searched pixel). Searches that found nothing are kept too. Lookups and stores lock one
// mutex; making the image and searching it happen outside it.
class FloodFillCache {
public:
    static constexpr std::int64_t defaultByteLimit = 268'435'456;
    static constexpr std::int64_t defaultEntryLimit = 64;

    struct Key {
        FillSource source;
        std::int64_t x = 0, y = 0;
        int limit = 0;
        bool contiguous = true;
        bool operator==(const Key&) const = default;
    };

    struct Statistics {
        std::int64_t hits = 0, misses = 0, entries = 0, bytes = 0;
        bool operator==(const Statistics&) const = default;
    };

    // Limits below their floors (0 bytes, 1 entry) are raised to them.
    explicit FloodFillCache(std::int64_t byteLimit = defaultByteLimit,
                            std::int64_t entryLimit = defaultEntryLimit);

    std::int64_t byteLimit() const { return m_byteLimit; }
    std::int64_t entryLimit() const { return m_entryLimit; }
    Statistics statistics() const;
    // Drops every entry; the counters keep their values.
    void removeAll();

    // The region for the source, searching the image `makeImage` gives only on a miss. Seeds
    // at or past a billion pixels from the origin are searched without the cache.
    std::optional<FloodFillRegion> region(const FillSource& source,
                                          const std::function<platform::Image()>& makeImage,
                                          const PixelPoint& seed, double tolerance,
                                          bool contiguous);
    // The same for a plain image: a source holding the image and nothing else.
    std::optional<FloodFillRegion> region(const platform::Image& image, const PixelPoint& seed,
                                          double tolerance, bool contiguous);

    // The key a seed is cached under, or none when the seed is not cached.
    static std::optional<Key> key(const FillSource& source, const PixelPoint& seed,
                                  double tolerance, bool contiguous);
    // Lookup: none on a miss, else the cached result (which may itself be none).
    std::optional<std::optional<FloodFillRegion>> lookup(const Key& key);
    void store(const std::optional<FloodFillRegion>& region, const Key& key);

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::optional<FloodFillRegion> region;
        std::int64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    const std::int64_t m_byteLimit;
    const std::int64_t m_entryLimit;
    mutable std::mutex m_mutex;
    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::int64_t m_bytes = 0;
    std::uint64_t m_clock = 0;
    std::int64_t m_hits = 0;
    std::int64_t m_misses = 0;
};

} // namespace vorn
