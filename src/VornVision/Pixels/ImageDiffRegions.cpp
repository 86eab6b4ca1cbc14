#include "VornVision/Pixels/ImageDiffRegions.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::ImageDiffRegions {

namespace {

struct Cell {
    std::int64_t count = 0;
    std::int64_t sum = 0;
    Box box;
};

bool byPosition(const ImageDiffRegion& a, const ImageDiffRegion& b) {
    if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
    return a.rect.x < b.rect.x;
}

std::int64_t distance(const Box& a, const Box& b) {
    const std::int64_t dx = std::max(b.x0 - a.x1, a.x0 - b.x1);
    const std::int64_t dy = std::max(b.y0 - a.y1, a.y0 - b.y1);
    return std::max({dx, dy, std::int64_t{0}});
}

} // namespace

void Box::unite(const Box& other) {
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

std::vector<ImageDiffRegion> regions(const ChangeBitmap& bitmap, const ImageDiffOptions& options) {
    const std::int64_t c = options.cellSize;
    const std::int64_t columns = (bitmap.width + c - 1) / c;
    const std::int64_t rows = (bitmap.height + c - 1) / c;
    if (columns < 1 || rows < 1) return {};

    std::vector<Cell> cells(static_cast<std::size_t>(columns * rows));
    const std::uint8_t* bits = bitmap.bits.data();
    for (std::int64_t y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = bits + y * bitmap.width;
        for (std::int64_t x = 0; x < bitmap.width; ++x) {
            if (row[x] == 0) continue;
            Cell& cell = cells[static_cast<std::size_t>((y / c) * columns + x / c)];
            ++cell.count;
            cell.sum += row[x];
            cell.box.unite({x, y, x + 1, y + 1});
        }
    }
    const auto hot = [&](std::int64_t index) {
        return cells[static_cast<std::size_t>(index)].count >= options.minChangedPerCell;
    };

    // An explicit stack: a change map full of changes must not exhaust the call stack.
    std::vector<Component> groups;
    std::vector<char> visited(cells.size(), 0);
    std::vector<std::int64_t> stack;
    for (std::int64_t start = 0; start < columns * rows; ++start) {
        if (!hot(start) || visited[static_cast<std::size_t>(start)]) continue;
        visited[static_cast<std::size_t>(start)] = 1;
        Component group;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::int64_t index = stack.back();
            stack.pop_back();
            const Cell& cell = cells[static_cast<std::size_t>(index)];
            group.box.unite(cell.box);
            group.pixels += cell.count;
            group.deltaSum += cell.sum;
            const std::int64_t cy = index / columns;
            const std::int64_t cx = index % columns;
            for (std::int64_t ny = cy - 1; ny <= cy + 1; ++ny)
                for (std::int64_t nx = cx - 1; nx <= cx + 1; ++nx) {
                    if ((ny == cy && nx == cx) || ny < 0 || nx < 0 || ny >= rows || nx >= columns)
                        continue;
                    const std::int64_t neighbour = ny * columns + nx;
                    if (!hot(neighbour) || visited[static_cast<std::size_t>(neighbour)]) continue;
                    visited[static_cast<std::size_t>(neighbour)] = 1;
                    stack.push_back(neighbour);
                }
        }
        groups.push_back(group);
    }

    std::vector<ImageDiffRegion> out;
    for (const Component& group : merge(std::move(groups), options.mergeGap)) {
        const auto width = static_cast<double>(group.box.x1 - group.box.x0);
        const auto height = static_cast<double>(group.box.y1 - group.box.y0);
        if (width < options.minRegion && height < options.minRegion) continue;
        const double mean = static_cast<double>(group.deltaSum) / static_cast<double>(group.pixels);
        out.push_back(
            {ImageDiffRegion::Kind::changed,
             {static_cast<double>(group.box.x0), static_cast<double>(group.box.y0), width, height},
             group.pixels,
             std::round(mean * 10) / 10});
    }
    std::stable_sort(out.begin(), out.end(), byPosition);
    return out;
}

std::vector<Component> merge(std::vector<Component> components, double gap) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t j = 0; j < components.size(); ++j) {
            for (std::size_t k = j + 1; k < components.size();) {
                if (gap < static_cast<double>(distance(components[j].box, components[k].box))) {
                    ++k;
                    continue;
                }
                // A grown box may now reach components it was compared with before: another
                // full pass follows.
                if (!components[k].box.isEmpty()) components[j].box.unite(components[k].box);
                components[j].pixels += components[k].pixels;
                components[j].deltaSum += components[k].deltaSum;
                components.erase(components.begin() + static_cast<std::ptrdiff_t>(k));
                merged = true;
            }
        }
    }
    return components;
}

Limited limit(std::vector<ImageDiffRegion> regions, int maximum) {
    const auto count = static_cast<std::int64_t>(regions.size());
    if (maximum >= count) {
        std::stable_sort(regions.begin(), regions.end(), byPosition);
        return {std::move(regions), 0};
    }
    std::stable_sort(regions.begin(), regions.end(),
                     [](const ImageDiffRegion& a, const ImageDiffRegion& b) {
                         const double areaA = a.rect.width * a.rect.height;
                         const double areaB = b.rect.width * b.rect.height;
                         if (areaA != areaB) return areaA > areaB;
                         return byPosition(a, b);
                     });
    regions.resize(static_cast<std::size_t>(maximum));
    std::stable_sort(regions.begin(), regions.end(), byPosition);
    return {std::move(regions), count - maximum};
}

} // namespace vorn::ImageDiffRegions
