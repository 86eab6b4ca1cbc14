#include "VornVision/Stitching/ScrollIndicatorDetector.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vorn {

namespace ScrollIndicatorDetector {

namespace {

bool near(int luma, int track) { return std::abs(luma - track) <= 4; }

struct Block {
    int start = 0;
    int end = 0; // exclusive
    int low = 255;
    int high = 0;
    int height() const { return end - start; }
};

struct Profile {
    int track = 0;
    std::vector<Block> blocks;
};

int mode(const std::array<int, 256>& histogram) {
    return static_cast<int>(std::max_element(histogram.begin(), histogram.end()) -
                            histogram.begin());
}

bool flat(const LumaPlane& plane, int x, int lower, int upper) {
    std::vector<int> samples;
    for (int r = lower; r < upper; r += 16) samples.push_back(plane.pixel(x, r));
    int jumps = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (std::abs(samples[i] - samples[i - 1]) >= 5) ++jumps;
    if (jumps >= 13) return false;
    std::array<int, 256> histogram{};
    for (const int s : samples) ++histogram[std::size_t(s)];
    const int m = mode(histogram);
    const auto close =
        std::count_if(samples.begin(), samples.end(), [m](int s) { return near(s, m); });
    return 2 * close >= static_cast<std::ptrdiff_t>(samples.size());
}

std::optional<Profile> profile(const LumaPlane& plane, int x, int lower, int upper) {
    std::array<int, 256> histogram{};
    for (int r = lower; r < upper; ++r) ++histogram[plane.pixel(x, r)];
    Profile out{mode(histogram), {}};
    int close = 0;
    for (int r = lower; r < upper; ++r) close += near(plane.pixel(x, r), out.track) ? 1 : 0;
    if (2 * close < upper - lower) return std::nullopt;
    int lastOff = -1000;
    for (int r = lower; r < upper; ++r) {
        const int luma = plane.pixel(x, r);
        if (std::abs(luma - out.track) < 5) continue;
        // Up to two near-track rows inside a thumb do not split it.
        if (out.blocks.empty() || r - lastOff - 1 > 2) {
            if (out.blocks.size() == 6) return std::nullopt;
            out.blocks.push_back({r, r + 1, luma, luma});
        }
        Block& block = out.blocks.back();
        block.end = r + 1;
        block.low = std::min(block.low, luma);
        block.high = std::max(block.high, luma);
        lastOff = r;
    }
    return out;
}

std::optional<Column> judge(const LumaPlane& previous, const LumaPlane& current, int x, int lower,
                            int upper, int offset, int contrast, int minBlock) {
    if (!flat(previous, x, lower, upper) && !flat(current, x, lower, upper)) return std::nullopt;
    const auto before = profile(previous, x, lower, upper);
    const auto after = profile(current, x, lower, upper);
    if (!before || !after || std::abs(before->track - after->track) > 4) return std::nullopt;
    const auto counterpart = [](const Block& block, const std::vector<Block>& others) {
        return std::any_of(others.begin(), others.end(), [&](const Block& other) {
            return std::abs(other.start - block.start) <= 1 && std::abs(other.end - block.end) <= 1;
        });
    };
    std::vector<Block> moved, added;
    for (const Block& b : before->blocks)
        if (!counterpart(b, after->blocks)) moved.push_back(b);
    for (const Block& b : after->blocks)
        if (!counterpart(b, before->blocks)) added.push_back(b);
    if (moved.size() > 1 || added.size() > 1 || (moved.empty() && added.empty()))
        return std::nullopt;
    const int span = upper - lower;
    const int track = before->track;
    for (const auto* list : {&moved, &added})
        for (const Block& b : *list)
            if (b.height() < minBlock || b.height() > 9 * span / 10 ||
                std::max(std::abs(b.low - track), std::abs(b.high - track)) < contrast)
                return std::nullopt;
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    if (!moved.empty() && !added.empty()) {
        // The thumb slid: by less than three quarters of the scroll, and not with the content.
        const Block& m = moved.front();
        const Block& n = added.front();
        const int ds = n.start - m.start;
        const int de = n.end - m.end;
        const int o = std::abs(offset);
        if (sign(ds) != sign(offset) && sign(de) != sign(offset)) return std::nullopt;
        if (4 * std::abs(ds) >= 3 * o || 4 * std::abs(de) >= 3 * o) return std::nullopt;
        if (std::abs(ds + offset) < 4 || std::abs(de + offset) < 4) return std::nullopt;
        if (std::max(m.height(), n.height()) < 4 * std::abs(n.height() - m.height()))
            return std::nullopt;
    } else if (!moved.empty()) {
        // The thumb vanished: content that moved with the scroll would show where it was.
        const Block& m = moved.front();
        if (m.start - offset < lower || m.end - offset > upper) return std::nullopt;
        for (int r = m.start - offset; r < m.end - offset; ++r)
            if (!near(current.pixel(x, r), after->track)) return std::nullopt;
    } else {
        const Block& n = added.front();
        if (n.start + offset < lower || n.end + offset > upper) return std::nullopt;
        for (int r = n.start + offset; r < n.end + offset; ++r)
            if (!near(previous.pixel(x, r), before->track)) return std::nullopt;
    }
    int low = 255, high = 0;
    for (const auto* list : {&moved, &added})
        for (const Block& b : *list) {
            low = std::min(low, b.low);
            high = std::max(high, b.high);
        }
    return Column{x, static_cast<std::uint8_t>((before->track + after->track) / 2),
                  static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)};
}

} // namespace

std::vector<Column> columns(const LumaPlane& previous, const LumaPlane& current, PixelRange rows,
                            int offset, const std::vector<int>& bandEdges) {
    if (previous.width() != current.width() || previous.height() != current.height() || offset == 0)
        return {};
    const int lower = static_cast<int>(std::max<std::int64_t>(rows.lowerBound, 0));
    const int upper = static_cast<int>(std::min<std::int64_t>(rows.upperBound, current.height()));
    const int span = upper - lower;
    if (span < 32) return {};
    const int minBlock = span > 319 ? span / 40 : 8;
    const int width = current.width();
    const int edgeZone = width > 1279 ? 64 : width / 20;
    const int bandReach = width > 159 ? width / 10 : 16;

    std::map<int, Column> found;
    for (int x = 0; x < width; ++x) {
        const bool candidate = x < edgeZone || x >= width - edgeZone ||
                               std::any_of(bandEdges.begin(), bandEdges.end(), [&](int edge) {
                                   return std::abs(x - edge) <= bandReach;
                               });
        if (!candidate) continue;
        if (const auto column = judge(previous, current, x, lower, upper, offset, 8, minBlock))
            found[x] = *column;
    }
    if (found.empty()) return {};
    const int maxRun = std::clamp(width / 60, 3, 48);
    std::vector<std::vector<int>> groups;
    for (const auto& [x, column] : found) {
        if (groups.empty() || x > groups.back().back() + 1)
            groups.push_back({x});
        else
            groups.back().push_back(x);
    }
    std::vector<Column> out;
    for (const auto& group : groups) {
        // Too wide for a scroll bar.
        if (static_cast<int>(group.size()) > maxRun) continue;
        for (const int x : group) out.push_back(found[x]);
        // Antialiased track edges show less contrast: widen the group with a lower bar.
        for (int x = group.front() - 1; x >= std::max(0, group.front() - 3); --x) {
            const auto column = judge(previous, current, x, lower, upper, offset, 3, minBlock);
            if (!column) break;
            out.push_back(*column);
        }
        for (int x = group.back() + 1; x <= std::min(width - 1, group.back() + 3); ++x) {
            const auto column = judge(previous, current, x, lower, upper, offset, 3, minBlock);
            if (!column) break;
            out.push_back(*column);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Column& a, const Column& b) { return a.x < b.x; });
    return out;
}

} // namespace ScrollIndicatorDetector

void ScrollIndicatorColumns::add(const std::vector<ScrollIndicatorDetector::Column>& columns) {
    for (const auto& column : columns) {
        const auto found = m_seen.find(column.x);
        if (found == m_seen.end()) {
            m_seen[column.x] = {column.track, column.thumbLow, column.thumbHigh, 1};
            continue;
        }
        found->second.low = std::min(found->second.low, column.thumbLow);
        found->second.high = std::max(found->second.high, column.thumbHigh);
        ++found->second.pairs;
    }
}

std::map<int, ScrollIndicatorColumns::Seen> ScrollIndicatorColumns::columns() const {
    std::map<int, Seen> out;
    for (const auto& [x, seen] : m_seen)
        if (seen.pairs > 1) out[x] = seen;
    return out;
}

bool ScrollIndicatorColumns::isEmpty() const { return columns().empty(); }

std::pair<int, int> ScrollIndicatorColumns::sideReach(int leading, int trailing, int width) const {
    std::vector<int> xs;
    for (const auto& [x, seen] : columns()) xs.push_back(x);
    const int reach = width > 9 ? width / 10 : 1;
    const int half = width / 2;
    int left = leading, right = trailing;
    if (leading > 0) {
        std::optional<int> last;
        for (const int x : xs) {
            if (x < leading - 4 || x >= leading + reach) continue;
            if (last && x - *last > 32) break;
            last = x;
        }
        if (last) left = std::max(leading, std::min(*last + 5, half));
    }
    if (trailing > 0) {
        const int edge = width - trailing;
        std::optional<int> last;
        for (auto x = xs.rbegin(); x != xs.rend(); ++x) {
            if (*x <= edge - reach || *x > edge + 3) continue;
            if (last && *last - *x > 32) break;
            last = *x;
        }
        if (last) right = std::max(trailing, std::min(width - *last + 4, half));
    }
    return {left, right};
}

void ScrollIndicatorColumns::erase(std::uint8_t* pixels, int width, std::size_t bytesPerRow,
                                   PixelRange rows) const {
    if (rows.isEmpty()) return;
    const auto count = rows.count();
    const std::int64_t stride = count > 599 ? count / 600 : 1;
    for (const auto& [x, seen] : columns()) {
        if (x < 0 || x >= width) continue;
        const int lo = std::min(seen.low, seen.track);
        const int hi = std::max(seen.high, seen.track);
        const auto pixelAt = [&](std::int64_t r) {
            return pixels + static_cast<std::size_t>(r) * bytesPerRow + 4 * std::size_t(x);
        };
        std::map<std::uint32_t, int> counts;
        for (auto r = rows.lowerBound; r < rows.upperBound; r += stride) {
            const std::uint8_t* p = pixelAt(r);
            ++counts[std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                     std::uint32_t{p[2]} << 8 | p[3]];
        }
        std::uint32_t fill = 0;
        int best = -1;
        for (const auto& [value, n] : counts)
            if (n >= best) { // ascending keys: ties go to the larger value
                fill = value;
                best = n;
            }
        const std::array<std::uint8_t, 4> bytes{std::uint8_t(fill >> 24), std::uint8_t(fill >> 16),
                                                std::uint8_t(fill >> 8), std::uint8_t(fill)};
        for (auto r = rows.lowerBound; r < rows.upperBound; ++r) {
            std::uint8_t* p = pixelAt(r);
            const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
            const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            if (luma >= lo - 6 && luma <= hi + 6 && std::abs(luma - seen.track) >= 5 &&
                spread <= 24)
                std::memcpy(p, bytes.data(), 4);
        }
    }
}

} // namespace vorn
