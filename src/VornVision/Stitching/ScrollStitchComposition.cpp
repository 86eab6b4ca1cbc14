// The composing half of ScrollStitchSession: the finished image with its repairs, the report and
// the preview. Both read the session without changing it.

#include "VornVision/Stitching/ScrollStitchSession.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Stitching/ScrollSideRelease.hpp"
#include "VornVision/VornVisionModule.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace vorn {

namespace {

using Colour = std::array<std::uint8_t, 4>;

std::uint32_t packed(const Colour& c) {
    return std::uint32_t{c[0]} << 24 | std::uint32_t{c[1]} << 16 | std::uint32_t{c[2]} << 8 | c[3];
}

// The first frame's side areas: the flat colour each side column shows down the content.
class SideFill {
public:
    SideFill(const RGBAImage& first, int header, std::int64_t contentBottom,
             const std::vector<int>& columns)
        : m_first(first) {
        const int h = static_cast<int>(first.height());
        const int lower = std::clamp(header, 0, std::max(h - 1, 0));
        int upper = static_cast<int>(std::min<std::int64_t>(contentBottom, h));
        if (upper <= lower) upper = lower + 1;
        m_rows = {lower, upper};
        for (const int x : columns)
            if (const auto c = sampledColour(x)) m_colors[x] = *c;
    }

    const RGBAImage& pixels() const { return m_first; }
    PixelRange rows() const { return m_rows; }
    std::optional<Colour> color(int x) const {
        const auto found = m_colors.find(x);
        if (found == m_colors.end()) return std::nullopt;
        return found->second;
    }
    const std::map<int, Colour>& colors() const { return m_colors; }

    // A scroll-bar track paints as its surrounding background instead of a frozen thumb.
    void useTrack(PixelRange columns, int background) {
        if (background < 0 || background >= m_first.width()) return;
        const auto backgroundColour = color(background);
        if (!backgroundColour) return;
        for (auto x = columns.lowerBound; x < columns.upperBound; ++x) {
            if (x < 0 || x >= m_first.width()) continue;
            std::map<std::uint32_t, std::pair<int, Colour>> counts;
            for (auto y = m_rows.lowerBound; y < m_rows.upperBound; ++y) {
                const Colour c = at(static_cast<int>(x), y);
                ++counts[packed(c)].first;
                counts[packed(c)].second = c;
            }
            std::optional<Colour> best;
            int bestDistance = 0;
            for (const auto& [key, entry] : counts) {
                if (entry.first * 10 < m_rows.count()) continue;
                int distance = 0;
                for (int k = 0; k < 3; ++k)
                    distance += std::abs(entry.second[std::size_t(k)] -
                                         (*backgroundColour)[std::size_t(k)]);
                // Ascending keys: on equal distance the smaller packed value stays.
                if (!best || distance < bestDistance) {
                    best = entry.second;
                    bestDistance = distance;
                }
            }
            if (best) m_colors[static_cast<int>(x)] = *best;
        }
    }

private:
    Colour at(int x, std::int64_t y) const {
        const std::uint8_t* p = m_first.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    std::optional<Colour> sampledColour(int x) const {
        if (x < 0 || x >= m_first.width()) return std::nullopt;
        const auto span = m_rows.count();
        const std::int64_t step = span < 400 ? 1 : span / 400;
        std::map<std::uint32_t, std::pair<int, Colour>> counts;
        int samples = 0;
        for (auto y = m_rows.lowerBound; y < m_rows.upperBound; y += step, ++samples) {
            const Colour c = at(x, y);
            ++counts[packed(c)].first;
            counts[packed(c)].second = c;
        }
        const std::pair<int, Colour>* best = nullptr;
        for (const auto& [key, entry] : counts)
            if (!best || entry.first >= best->first) best = &entry; // ties: the larger value
        if (!best || best->first * 4 < samples) return std::nullopt;
        return best->second;
    }

    const RGBAImage& m_first;
    PixelRange m_rows;
    std::map<int, Colour> m_colors;
};

struct Span {
    PixelRange rows;
    int leading = 0;
    int trailing = 0;
};

void copyRows(RGBAImage& canvas, const RGBAImage& source, std::int64_t fromRow, std::int64_t rows,
              std::int64_t toRow) {
    if (rows <= 0 || toRow >= canvas.height()) return;
    rows = std::min(rows, canvas.height() - toRow);
    std::memcpy(canvas.mutablePixel(0, toRow), source.pixel(0, fromRow),
                static_cast<std::size_t>(4 * canvas.width() * rows));
}

} // namespace

std::pair<int, int> ScrollStitchSession::confirmed(std::optional<int> pair) const {
    if (!pair || *pair < 0 || *pair >= static_cast<int>(m_pairSides.size())) return {0, 0};
    const int p = *pair;
    const auto own = m_pairSides[std::size_t(p)];
    std::vector<std::pair<int, int>> neighbours;
    if (p >= 1) neighbours.push_back(m_pairSides[std::size_t(p - 1)]);
    if (p + 1 < static_cast<int>(m_pairSides.size()))
        neighbours.push_back(m_pairSides[std::size_t(p + 1)]);
    if (neighbours.empty()) return own;
    // A side depth counts only as far as an adjacent pair saw it too.
    std::pair<int, int> out{0, 0};
    for (const auto& n : neighbours) {
        out.first = std::max(out.first, std::min(own.first, n.first));
        out.second = std::max(out.second, std::min(own.second, n.second));
    }
    if (p == 0 && m_pairSides.size() >= 3) {
        out.first = std::max(out.first, std::min(m_pairSides[1].first, m_pairSides[2].first));
        out.second = std::max(out.second, std::min(m_pairSides[1].second, m_pairSides[2].second));
    }
    return out;
}

std::int64_t ScrollStitchSession::trailingBlankRows(const RGBAImage& canvas, int footer,
                                                    PixelRange columns) const {
    std::int64_t sum = 0;
    for (auto seam = m_seams.rbegin(); seam != m_seams.rend() && seam->blank; ++seam)
        sum += seam->appended;
    const std::int64_t outHeight = outputHeight();
    const std::int64_t limit = std::min(outHeight - footer - height(), sum);
    if (limit <= 0) return 0;
    const auto indicatorColumns = m_indicators.columns();
    std::vector<std::int64_t> tested;
    for (auto x = columns.lowerBound; x < columns.upperBound; ++x)
        if (!indicatorColumns.count(static_cast<int>(x))) tested.push_back(x);
    if (tested.empty()) return 0;
    const std::int64_t bottom = outHeight - footer - 1;
    const auto close = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::abs(a[0] - b[0]) <= 6 && std::abs(a[1] - b[1]) <= 6 &&
               std::abs(a[2] - b[2]) <= 6;
    };
    const std::uint8_t* reference = canvas.pixel(tested.front(), bottom);
    for (const auto x : tested)
        if (!close(canvas.pixel(x, bottom), reference)) return 0;
    std::int64_t count = 0;
    for (auto row = bottom; row >= 0 && count < limit; --row) {
        bool same = true;
        for (std::int64_t x = 0; x < canvas.width() && same; ++x)
            same = close(canvas.pixel(x, row), canvas.pixel(x, bottom));
        if (!same) break;
        ++count;
    }
    return count;
}

ScrollStitchResult ScrollStitchSession::finish() const {
    if (!m_first || !m_last || !m_frameSize)
        throw VornError::invalidArgument(StringCatalogue::text(strings::scrollStitchNoFrames));
    const int w = width(), h = height();
    const std::int64_t outHeight = outputHeight();
    std::optional<RGBAImage> made;
    try {
        made.emplace(w, outHeight, RGBAImage::Colour{0, 0, 0, 0});
    } catch (const std::exception&) {
        throw VornError::internalError(StringCatalogue::text(
            strings::scrollStitchCanvasFailed,
            {{"width", std::to_string(w)}, {"height", std::to_string(outHeight)}}));
    }
    RGBAImage& canvas = *made;
    const bool bands = m_options.detectsStickyBands && !m_seams.empty();
    const int header = bands ? m_bands.header.value : 0;
    const int footer = bands ? m_bands.footer.value : 0;

    if (!m_tailStart) {
        copyRows(canvas, *m_first, 0, std::min<std::int64_t>(outHeight, h), 0);
    } else {
        for (const Piece& piece : m_pieces)
            copyRows(canvas, piece.image, 0, piece.image.height(), piece.outputRow);
        const auto tail = RGBAImage::fromRows(*m_last, static_cast<int>(*m_tailStart), h);
        copyRows(canvas, tail, 0, tail.height(), m_committedRows);

        std::vector<Span> spans;
        for (const Piece& piece : m_pieces) {
            const auto [l, t] = confirmed(piece.pair);
            spans.push_back({{piece.outputRow, piece.outputRow + piece.image.height()}, l, t});
        }
        {
            const auto [l, t] =
                confirmed(m_pairSides.empty() ? std::nullopt
                                              : std::optional<int>(int(m_pairSides.size()) - 1));
            spans.push_back({{m_committedRows, outHeight}, l, t});
        }
        int leadingMax = 0, trailingMax = 0;
        for (const Span& s : spans) {
            leadingMax = std::max(leadingMax, s.leading);
            trailingMax = std::max(trailingMax, s.trailing);
        }
        auto [reachL, reachR] = m_indicators.sideReach(leadingMax, trailingMax, w);
        std::vector<PixelRange> tracks;
        std::optional<int> leadingDivider, trailingDivider;
        const std::int64_t rowsEnd = std::max<std::int64_t>(header + 1, m_firstContentBottom);
        const auto& firstLuma = m_firstLuma;
        if ((leadingMax > 0 || trailingMax > 0) && firstLuma) {
            const int z = w / 6;
            const PixelRange rows{header, rowsEnd};
            if (leadingMax >= 1) {
                const int bound = std::min(leadingMax + z, w / 2);
                const auto bars = ScrollSideRule::scrollBars(*firstLuma, {0, bound}, rows);
                tracks.insert(tracks.end(), bars.begin(), bars.end());
                int from = leadingMax;
                for (const auto& bar : bars)
                    if (bar.lowerBound <= leadingMax && leadingMax <= bar.upperBound) {
                        from = static_cast<int>(bar.lowerBound);
                        break;
                    }
                const auto walk = ScrollSideRule::walk(*firstLuma, from, bound, rows);
                if (walk.divider) {
                    leadingDivider = walk.divider;
                    reachL = std::max(reachL, *walk.divider + 1);
                    tracks.insert(tracks.end(), walk.strips.begin(), walk.strips.end());
                }
            }
            if (trailingMax >= 1) {
                const int bound = std::max(w - trailingMax - z, w / 2);
                const auto bars = ScrollSideRule::scrollBars(*firstLuma, {bound, w}, rows);
                tracks.insert(tracks.end(), bars.begin(), bars.end());
                int from = w - trailingMax - 1;
                for (const auto& bar : bars)
                    if (bar.lowerBound - 1 <= from && from < bar.upperBound) {
                        from = static_cast<int>(bar.upperBound - 1);
                        break;
                    }
                const auto walk = ScrollSideRule::walk(*firstLuma, from, bound, rows);
                if (walk.divider) {
                    trailingDivider = walk.divider;
                    reachR = std::max(reachR, w - *walk.divider);
                    tracks.insert(tracks.end(), walk.strips.begin(), walk.strips.end());
                }
            }
        }
        int leadingFull = 0, trailingFull = 0;
        for (Span& s : spans) {
            s.leading = s.leading < 1 ? 0 : std::max(s.leading, reachL);
            s.trailing = s.trailing < 1 ? 0 : std::max(s.trailing, reachR);
            leadingFull = std::max(leadingFull, s.leading);
            trailingFull = std::max(trailingFull, s.trailing);
        }

        std::vector<int> sideColumns;
        for (int x = 0; x < leadingFull; ++x) sideColumns.push_back(x);
        for (int x = w - trailingFull; x < w; ++x) sideColumns.push_back(x);
        SideFill fill(*m_first, header, m_firstContentBottom, sideColumns);
        if ((leadingFull > 0 || trailingFull > 0) && firstLuma) {
            const PixelRange rows{header, rowsEnd};
            if (leadingFull > 0) {
                const auto bars = ScrollSideRule::scrollBars(*firstLuma, {0, leadingFull}, rows);
                tracks.insert(tracks.end(), bars.begin(), bars.end());
            }
            if (trailingFull >= 1) {
                const auto bars =
                    ScrollSideRule::scrollBars(*firstLuma, {w - trailingFull, w}, rows);
                tracks.insert(tracks.end(), bars.begin(), bars.end());
            }
        }
        std::set<std::pair<std::int64_t, std::int64_t>> distinct;
        for (const auto& r : tracks) distinct.insert({r.lowerBound, r.upperBound});
        for (const auto& [lower, upper] : distinct)
            fill.useTrack({lower, upper}, static_cast<int>(lower > w / 2 ? upper : lower - 1));

        // Below the last span with the full side depth, the side bar may go on in the output
        // until the page's own content takes over.
        struct Release {
            PixelRange rows;
            PixelRange columns;
        };
        std::vector<Release> releases;
        const auto release = [&](bool leadingSide) {
            const int depth = leadingSide ? leadingFull : trailingFull;
            if (depth < 1 || depth >= w || spans.empty()) return;
            std::optional<std::size_t> full;
            for (std::size_t i = spans.size(); i-- > 0;)
                if ((leadingSide ? spans[i].leading : spans[i].trailing) >= depth) {
                    full = i;
                    break;
                }
            if (!full || *full == spans.size() - 1) return;
            const PixelRange run{spans[*full + 1].rows.lowerBound, spans.back().rows.upperBound};
            if (run.isEmpty()) return;
            std::optional<ScrollSideRelease::Edge> edge;
            const auto divider = leadingSide ? leadingDivider : trailingDivider;
            if (divider) {
                const int d = *divider;
                const std::vector<int> columns = leadingSide ? std::vector<int>{d - 1, d, d + 1}
                                                             : std::vector<int>{d + 1, d, d - 1};
                ScrollSideRelease::Edge e{columns, {}};
                for (const int x : columns) {
                    const auto c = x >= 0 && x < w ? fill.color(x) : std::nullopt;
                    if (!c) break;
                    e.colors.push_back(*c);
                }
                if (e.colors.size() == columns.size()) edge = e;
            }
            const PixelRange columns =
                leadingSide ? PixelRange{0, depth} : PixelRange{w - depth, w};
            const std::int64_t end = ScrollSideRelease::sidebarEnd(
                {canvas.pixels().data(), std::size_t(4 * w)},
                {fill.pixels().pixels().data(), std::size_t(4 * w)},
                {header, std::max<std::int64_t>(header, m_firstContentBottom)}, columns, tracks,
                edge, run, h >= 480 ? h / 40 : 12);
            if (end > run.lowerBound) releases.push_back({{run.lowerBound, end}, columns});
        };
        release(true);
        release(false);

        const auto paint = [&](PixelRange rows, PixelRange columns) {
            const std::int64_t above = std::min(rows.upperBound, m_firstContentBottom);
            for (auto y = std::max<std::int64_t>(rows.lowerBound, 0); y < above; ++y)
                std::memcpy(canvas.mutablePixel(columns.lowerBound, y),
                            m_first->pixel(columns.lowerBound, y),
                            static_cast<std::size_t>(4 * columns.count()));
            for (auto x = columns.lowerBound; x < columns.upperBound; ++x) {
                const auto c = x >= 0 && x < w ? fill.color(static_cast<int>(x)) : std::nullopt;
                if (!c) continue;
                for (auto y = std::max(rows.lowerBound, m_firstContentBottom); y < rows.upperBound;
                     ++y)
                    std::memcpy(canvas.mutablePixel(x, y), c->data(), 4);
            }
        };
        for (const Span& s : spans) {
            if (s.rows.isEmpty()) continue;
            if (s.leading > 0) paint(s.rows, {0, s.leading});
            if (s.trailing > 0) paint(s.rows, {w - s.trailing, w});
        }
        for (const Release& r : releases) paint(r.rows, r.columns);
    }

    if (!m_indicators.isEmpty())
        m_indicators.erase(canvas.mutablePixel(0, 0), w, std::size_t(4 * w),
                           {header, std::max<std::int64_t>(header, outHeight - footer)});

    const PixelRange blankColumns =
        bands ? PixelRange{m_bands.leading.value,
                           std::max(m_bands.leading.value, w - m_bands.trailing.value)}
              : PixelRange{0, w};
    const std::int64_t trimmed = m_tailStart ? trailingBlankRows(canvas, footer, blankColumns) : 0;
    std::int64_t finalHeight = outHeight;
    platform::Image image;
    try {
        if (trimmed >= 1) {
            const std::int64_t cut = outHeight - footer - trimmed;
            RGBAImage shorter(w, outHeight - trimmed, RGBAImage::Colour{0, 0, 0, 0});
            copyRows(shorter, canvas, 0, cut, 0);
            copyRows(shorter, canvas, outHeight - footer, footer, cut);
            finalHeight = shorter.height();
            image = shorter.image();
        } else {
            image = canvas.image();
        }
        image.setColorSpace(m_colorSpace);
    } catch (const VornError&) {
        throw VornError::internalError(StringCatalogue::text(strings::scrollStitchFinishFailed));
    }

    ScrollStitchReport report{
        .frameCount = m_frameCount,
        .acceptedFrameCount = static_cast<std::int64_t>(m_seams.size()) + 1,
        .frameSize = *m_frameSize,
        .outputSize = {w, finalHeight},
        .headerRows = header,
        .footerRows = footer,
        .leadingStaticColumns = bands ? m_bands.leading.value : 0,
        .trailingStaticColumns = bands ? m_bands.trailing.value : 0,
        .warnings = warnings(),
        .truncated = m_isFull && m_warningCounts.count(ScrollStitchWarning::Code::heightLimit) > 0,
    };
    const std::int64_t cut = outHeight - footer - trimmed;
    for (const Seam& seam : m_seams) {
        const std::int64_t outputRow = h + seam.top - footer - seam.offset;
        if (trimmed >= 1 && outputRow >= cut) continue;
        report.seams.push_back(
            {seam.frameIndex, seam.offset, seam.appended, outputRow, seam.confidence, seam.method});
    }
    if (trimmed >= 1) report.trimmedTrailingRows = trimmed;

    static const auto logger = VornLog::logger(VornVisionModule::name);
    logger->debug("Stitched {} of {} frames into {}x{}, {} blank rows trimmed",
                  report.acceptedFrameCount, m_frameCount, w, finalHeight, trimmed);
    return {std::move(image), std::move(report)};
}

std::optional<platform::Image> ScrollStitchSession::previewImage(int maxPixelWidth,
                                                                 int maxPixelHeight) const {
    if (!m_first || !m_last || !m_frameSize) return std::nullopt;
    const std::int64_t outHeight = outputHeight();
    const int w = width(), h = height();
    if (outHeight <= 0 || w <= 0) return std::nullopt;
    const double s = std::min({1.0, std::max(maxPixelWidth, 1) / double(w),
                               std::max(maxPixelHeight, 1) / double(outHeight)});
    const int previewWidth = std::max(static_cast<int>(std::round(s * w)), 1);
    const int previewHeight = std::max(static_cast<int>(std::round(s * double(outHeight))), 1);
    try {
        platform::Image preview(previewWidth, previewHeight,
                                platform::PixelFormat::argb32Premultiplied);
        const auto place = [&](const RGBAImage& source, std::int64_t fromRow, std::int64_t rows,
                               std::int64_t outputRow) {
            if (rows <= 0) return;
            const std::size_t rowBytes = std::size_t(4 * source.width());
            std::vector<std::uint8_t> bytes(
                source.pixels().begin() + std::ptrdiff_t(rowBytes * fromRow),
                source.pixels().begin() + std::ptrdiff_t(rowBytes * (fromRow + rows)));
            const auto band = RGBAImage(source.width(), rows, std::move(bytes)).image();
            platform::draw(preview, band, 0, s * double(outputRow), s * w, s * double(rows),
                           platform::InterpolationQuality::medium);
        };
        if (h == 0) return preview;
        if (!m_tailStart) {
            place(*m_first, 0, std::min<std::int64_t>(outHeight, h), 0);
        } else {
            for (const Piece& piece : m_pieces)
                place(piece.image, 0, piece.image.height(), piece.outputRow);
            const auto tail = RGBAImage::fromRows(*m_last, static_cast<int>(*m_tailStart), h);
            place(tail, 0, tail.height(), m_committedRows);
        }
        return preview;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn
