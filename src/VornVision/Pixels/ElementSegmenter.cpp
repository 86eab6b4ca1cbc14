#include "VornVision/Pixels/ElementSegmenter.hpp"

#include "VornVision/Pixels/PixelRegion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vorn::ElementSegmenter {

namespace {

constexpr int foregroundThreshold = 12;
constexpr double windowWidthPoints = 440;
constexpr double windowHeightPoints = 220;
constexpr double retryFactor = 2.2;
constexpr double containerAreaLimit = 14;
constexpr double elementAreaLimit = 0.4;

double clampedScale(double scale) {
    if (!std::isfinite(scale)) return 1;
    return std::clamp(scale, 1.0, 4.0);
}

double area(const PixelRect& rect) { return rect.width * rect.height; }

// Sets each pixel within r of a set pixel along one axis, with a running count per line.
std::vector<std::uint8_t> dilateAxis(const std::vector<std::uint8_t>& mask, int width, int height,
                                     int r, bool alongRows) {
    std::vector<std::uint8_t> out(mask.size(), 0);
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const auto at = [&](int line, int i) {
        return static_cast<std::size_t>(alongRows ? line * width + i : i * width + line);
    };
    for (int line = 0; line < lines; ++line) {
        int count = 0;
        for (int i = 0; i < std::min(r, length); ++i) count += mask[at(line, i)] ? 1 : 0;
        for (int i = 0; i < length; ++i) {
            if (i + r < length && mask[at(line, i + r)]) ++count;
            if (i - r - 1 >= 0 && mask[at(line, i - r - 1)]) --count;
            out[at(line, i)] = count > 0 ? 1 : 0;
        }
    }
    return out;
}

class ClusterMap {
public:
    static std::optional<ClusterMap> make(const platform::Image& image, const PixelRect& window,
                                          double scale, bool edgeIsBoundary) {
        const auto region = PixelRegion::make(image, window);
        if (!region || region->width() <= 2 || region->height() <= 2) return std::nullopt;
        ClusterMap map;
        map.m_originX = static_cast<int>(region->rect().x);
        map.m_originY = static_cast<int>(region->rect().y);
        map.m_width = region->width();
        map.m_height = region->height();
        map.build(*region, scale, edgeIsBoundary, image.width(), image.height());
        return map;
    }

    std::optional<Cluster> clusterNear(const PixelPoint& point, double slop) const {
        const auto px = static_cast<std::int64_t>(std::floor(point.x)) - m_originX;
        const auto py = static_cast<std::int64_t>(std::floor(point.y)) - m_originY;
        const auto r = static_cast<std::int64_t>(std::ceil(slop));
        std::int32_t label = 0;
        std::int64_t best = 0;
        for (std::int64_t dy = -r; dy <= r; ++dy)
            for (std::int64_t dx = -r; dx <= r; ++dx) {
                const std::int64_t x = px + dx, y = py + dy;
                if (x < 0 || y < 0 || x >= m_width || y >= m_height) continue;
                const std::int32_t found = m_labels[static_cast<std::size_t>(y * m_width + x)];
                if (found == 0) continue;
                const std::int64_t distance = dx * dx + dy * dy;
                if (label == 0 || distance < best) {
                    label = found;
                    best = distance;
                }
            }
        if (label == 0) return std::nullopt;
        const Cluster& cluster = m_clusters[static_cast<std::size_t>(label - 1)];
        if (cluster.pixels == 0) return std::nullopt;
        return cluster;
    }

    std::optional<Cluster> container(const Cluster& cluster) const {
        const PixelRect grown = cluster.box.outset(1);
        const double limit = containerAreaLimit * std::max(1.0, area(cluster.box));
        const Cluster* best = nullptr;
        for (const Cluster& candidate : m_clusters) {
            if (candidate == cluster || candidate.pixels == 0 || candidate.touchesWindowEdge ||
                !candidate.box.encloses(grown) || area(candidate.box) > limit)
                continue;
            if (best == nullptr || area(candidate.box) < area(best->box)) best = &candidate;
        }
        if (best == nullptr) return std::nullopt;
        return *best;
    }

    std::vector<Cluster> overlapping(const PixelRect& rect) const {
        std::vector<Cluster> out;
        for (const Cluster& cluster : m_clusters)
            if (cluster.pixels > 0 && cluster.box.overlapRatio(rect) > 0) out.push_back(cluster);
        return out;
    }

    const std::vector<Cluster>& clusters() const { return m_clusters; }

private:
    static std::array<int, 3> background(const PixelRegion& region) {
        std::map<int, std::int64_t> counts;
        const auto count = [&](int x, int y) {
            const std::uint8_t* p = region.pixel(x, y);
            ++counts[(p[0] / 4) * 4096 + (p[1] / 4) * 64 + p[2] / 4];
        };
        const int w = region.width(), h = region.height();
        for (int x = 0; x < w; ++x) count(x, 0);
        for (int x = 0; x < w; ++x) count(x, h - 1);
        for (int y = 1; y < h - 1; ++y) {
            count(0, y);
            count(w - 1, y);
        }
        // Ascending keys: the first of the highest counts is the smallest key.
        int key = 0;
        std::int64_t best = -1;
        for (const auto& [candidate, n] : counts)
            if (n > best) {
                key = candidate;
                best = n;
            }
        return {(key / 4096) * 4 + 2, ((key / 64) % 64) * 4 + 2, (key % 64) * 4 + 2};
    }

    void build(const PixelRegion& region, double scale, bool edgeIsBoundary, int imageWidth,
               int imageHeight) {
        const auto backdrop = background(region);
        const auto size = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
        std::vector<std::uint8_t> foreground(size, 0);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const std::uint8_t* p = region.pixel(x, y);
                const int d = std::max({std::abs(p[0] - backdrop[0]), std::abs(p[1] - backdrop[1]),
                                        std::abs(p[2] - backdrop[2])});
                foreground[static_cast<std::size_t>(y * m_width + x)] =
                    d > foregroundThreshold ? 1 : 0;
            }
        // Dilation joins the glyphs of one word and the parts of one icon.
        const int r = std::max(1, static_cast<int>(std::ceil(scale)));
        const auto dilated = dilateAxis(dilateAxis(foreground, m_width, m_height, r, true), m_width,
                                        m_height, r, false);

        const bool cutBottom = m_originY + m_height < imageHeight;
        const bool cutRight = m_originX + m_width < imageWidth;
        const bool cutTop = m_originY > 0;
        const bool cutLeft = m_originX > 0;
        m_labels.assign(size, 0);
        std::vector<std::int32_t> stack;
        for (int start = 0; start < static_cast<int>(size); ++start) {
            if (!dilated[static_cast<std::size_t>(start)] ||
                m_labels[static_cast<std::size_t>(start)])
                continue;
            const auto label = static_cast<std::int32_t>(m_clusters.size() + 1);
            Cluster cluster;
            int minX = 0, minY = 0, maxX = -1, maxY = -1;
            m_labels[static_cast<std::size_t>(start)] = label;
            stack.push_back(start);
            while (!stack.empty()) {
                const std::int32_t index = stack.back();
                stack.pop_back();
                const int x = index % m_width;
                const int y = index / m_width;
                if (foreground[static_cast<std::size_t>(index)]) {
                    if (cluster.pixels == 0) {
                        minX = maxX = x;
                        minY = maxY = y;
                    }
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                    ++cluster.pixels;
                }
                if (edgeIsBoundary &&
                    ((y == m_height - 1 && cutBottom) || (x == m_width - 1 && cutRight) ||
                     (y == 0 && cutTop) || (x == 0 && cutLeft)))
                    cluster.touchesWindowEdge = true;
                const auto push = [&](int nx, int ny) {
                    if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height) return;
                    const auto n = static_cast<std::size_t>(ny * m_width + nx);
                    if (!dilated[n] || m_labels[n]) return;
                    m_labels[n] = label;
                    stack.push_back(static_cast<std::int32_t>(n));
                };
                push(x - 1, y);
                push(x + 1, y);
                push(x, y - 1);
                push(x, y + 1);
            }
            if (cluster.pixels > 0)
                cluster.box = {double(m_originX + minX), double(m_originY + minY),
                               double(maxX - minX + 1), double(maxY - minY + 1)};
            m_clusters.push_back(cluster);
        }
    }

    int m_originX = 0;
    int m_originY = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::int32_t> m_labels;
    std::vector<Cluster> m_clusters;
};

PixelRect windowAround(const PixelPoint& point, double width, double height) {
    return {point.x - width / 2, point.y - height / 2, width, height};
}

} // namespace

std::optional<PixelRect> elementAt(const PixelPoint& point, const platform::Image& image,
                                   double scale) {
    scale = clampedScale(scale);
    auto map = ClusterMap::make(
        image, windowAround(point, windowWidthPoints * scale, windowHeightPoints * scale), scale,
        true);
    if (!map) return std::nullopt;
    auto hit = map->clusterNear(point, 2 * scale);
    if (!hit) return std::nullopt;
    if (hit->touchesWindowEdge) {
        map = ClusterMap::make(image,
                               windowAround(point, windowWidthPoints * scale * retryFactor,
                                            windowHeightPoints * scale * retryFactor),
                               scale, true);
        if (!map) return std::nullopt;
        hit = map->clusterNear(point, 2 * scale);
        if (!hit || hit->touchesWindowEdge) return std::nullopt;
    }
    if (const auto container = map->container(*hit)) return container->box;
    return hit->box;
}

PixelRect elementAround(const PixelRect& rect, const platform::Image& image, double scale) {
    scale = clampedScale(scale);
    const double margin = std::max(60 * scale, 3 * rect.height);
    const auto map = ClusterMap::make(image, rect.outset(margin), scale, true);
    if (!map) return rect;
    const auto hits = map->overlapping(rect);
    if (hits.empty()) return rect;
    if (std::any_of(hits.begin(), hits.end(),
                    [](const Cluster& hit) { return hit.touchesWindowEdge; }))
        return rect;
    Cluster joined{hits.front().box, 0, false};
    for (const Cluster& hit : hits) {
        joined.box = joined.box.merged(hit.box);
        joined.pixels += hit.pixels;
    }
    if (const auto container = map->container(joined)) return container->box;
    return joined.box.merged(rect);
}

std::vector<PixelRect> elements(const platform::Image& image, double scale, double minimumPoints) {
    scale = clampedScale(scale);
    const auto map = ClusterMap::make(image, {0, 0, double(image.width()), double(image.height())},
                                      scale, false);
    if (!map) return {};
    const double imageArea = double(image.width()) * double(image.height());
    std::vector<PixelRect> out;
    for (const Cluster& cluster : map->clusters())
        if (cluster.box.width >= minimumPoints * scale &&
            cluster.box.height >= minimumPoints * scale &&
            area(cluster.box) < elementAreaLimit * imageArea)
            out.push_back(cluster.box);
    return out;
}

} // namespace vorn::ElementSegmenter
