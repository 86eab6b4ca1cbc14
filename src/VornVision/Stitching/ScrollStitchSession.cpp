#include "VornVision/Stitching/ScrollStitchSession.hpp"

#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornVision/Stitching/ScrollLayoutShift.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vorn {

namespace {

using Code = ScrollStitchWarning::Code;
using Estimate = ScrollOffsetEstimator::Estimate;

std::string number(std::int64_t value) { return std::to_string(value); }

std::string bestPhrase(const std::optional<Estimate>& estimate) {
    if (!estimate || !estimate->bestScore) return {};
    const auto percent = static_cast<std::int64_t>(std::round(*estimate->bestScore * 100));
    return StringCatalogue::text(strings::scrollStitchBestMatch, {{"percent", number(percent)}});
}

} // namespace

ScrollStitchSession::ScrollStitchSession(ScrollStitchOptions options)
    : m_options((options.validate(), options)),
      m_estimator(options.usesVisionRegistration, static_cast<int>(options.minimumOverlapRows),
                  options.minimumConfidence) {}

std::int64_t ScrollStitchSession::acceptedFrameCount() const {
    return m_first ? static_cast<std::int64_t>(m_seams.size()) + 1 : 0;
}

std::int64_t ScrollStitchSession::outputHeight() const {
    if (!m_first || !m_frameSize) return 0;
    if (!m_tailStart) return std::min(m_options.maxOutputHeight, m_frameSize->height);
    return m_committedRows + m_frameSize->height - *m_tailStart;
}

std::pair<int, int> ScrollStitchSession::stickyBands() const {
    if (!m_options.detectsStickyBands || m_seams.empty()) return {0, 0};
    return {m_bands.header.value, m_bands.footer.value};
}

std::pair<int, int> ScrollStitchSession::staticSides() const {
    if (!m_options.detectsStickyBands || m_seams.empty()) return {0, 0};
    return {m_bands.leading.value, m_bands.trailing.value};
}

std::vector<ScrollStitchWarning> ScrollStitchSession::warnings() const {
    auto out = m_recordedWarnings;
    // The map is ordered by the codes' raw strings.
    for (const auto& [code, count] : m_warningCounts) {
        const int more = count - warningsPerCode;
        if (more < 1) continue;
        out.push_back({code, std::nullopt,
                       StringCatalogue::text(more == 1 ? strings::scrollStitchMoreWarning
                                                       : strings::scrollStitchMoreWarnings,
                                             {{"count", number(more)}, {"code", code.rawValue}})});
    }
    return out;
}

void ScrollStitchSession::warn(const Code& code, std::optional<std::int64_t> frameIndex,
                               std::string message) {
    if (++m_warningCounts[code] <= warningsPerCode)
        m_recordedWarnings.push_back({code, frameIndex, std::move(message)});
}

void ScrollStitchSession::record(ScrollFrameDiagnostics diagnostics) {
    if (m_diagnostics.size() < diagnosticsLimit) m_diagnostics.push_back(diagnostics);
    m_lastDiagnostics = std::move(diagnostics);
}

ScrollFrameOutcome ScrollStitchSession::append(const platform::Image& image,
                                               std::optional<std::int64_t> expectedOffset,
                                               const std::optional<ScrollMotionMask>& motionMask) {
    const std::int64_t index = m_frameCount;
    const auto judged = judge(image, index, expectedOffset, motionMask);
    ScrollFrameDiagnostics diagnostics{.frameIndex = index,
                                       .outcome = std::string(judged.outcome.textCode()),
                                       .expectedOffset = expectedOffset};
    if (judged.estimate) {
        diagnostics.bestOffset = judged.estimate->bestOffset;
        diagnostics.bestScore = judged.estimate->bestScore;
        if (judged.estimate->kind == Estimate::Kind::aligned)
            diagnostics.method = judged.estimate->method;
    }
    if (motionMask) diagnostics.animatedFraction = motionMask->animatedFraction();
    record(std::move(diagnostics));
    return judged.outcome;
}

ScrollStitchSession::Judged
ScrollStitchSession::judge(const platform::Image& image, std::int64_t index,
                           std::optional<std::int64_t> expected,
                           const std::optional<ScrollMotionMask>& mask) {
    ++m_frameCount;
    if (m_isFull) return {ScrollFrameOutcome::reachedHeightLimit(0), std::nullopt};
    m_columnVerdicts.reset();
    auto luma = LumaPlane::fromImage(image);
    if (!luma) {
        const auto& message = StringCatalogue::text(strings::scrollStitchPixelsUnreadable);
        warn(Code::sizeMismatch, index, message);
        return {ScrollFrameOutcome::rejected(message), std::nullopt};
    }
    if (!m_lastLuma || !m_frameSize) return {start(image, std::move(*luma), mask), std::nullopt};
    if (image.width() != width() || image.height() != height()) {
        auto message = StringCatalogue::text(strings::scrollStitchFrameSizeMismatch,
                                             {{"index", number(index)},
                                              {"width", number(image.width())},
                                              {"height", number(image.height())},
                                              {"frameWidth", number(width())},
                                              {"frameHeight", number(height())}});
        warn(Code::sizeMismatch, index, message);
        return {ScrollFrameOutcome::rejected(std::move(message)), std::nullopt};
    }

    const PixelRange columns = matchingColumns(*luma);
    const std::optional<int> expectedRows =
        expected ? std::optional<int>(static_cast<int>(*expected)) : std::nullopt;
    auto estimate =
        m_estimator.estimate(*m_lastLuma, *luma, expectedRows, m_lastMask, mask, columns);
    if (estimate.kind == Estimate::Kind::alignmentFailed && columns.count() < width()) {
        auto wide = m_estimator.estimate(*m_lastLuma, *luma, expectedRows, m_lastMask, mask);
        if (wide.kind != Estimate::Kind::alignmentFailed) estimate = wide;
    }

    const auto failed = [&](Estimate::Kind kind) -> Judged {
        switch (kind) {
        case Estimate::Kind::contentNotScrolling:
            warn(Code::contentNotScrolling, index,
                 StringCatalogue::text(strings::scrollStitchContentNotScrolling,
                                       {{"index", number(index)}, {"best", bestPhrase(estimate)}}));
            return {ScrollFrameOutcome::contentNotScrolling(), estimate};
        case Estimate::Kind::alignmentFailed:
            warn(Code::alignmentFailed, index,
                 StringCatalogue::text(strings::scrollStitchAlignmentFailed,
                                       {{"index", number(index)}, {"best", bestPhrase(estimate)}}));
            return {ScrollFrameOutcome::alignmentFailed(), estimate};
        default:
            warn(
                Code::noMovement, index,
                StringCatalogue::text(strings::scrollStitchNoMovement, {{"index", number(index)}}));
            return {ScrollFrameOutcome::noMovement(), estimate};
        }
    };

    switch (estimate.kind) {
    case Estimate::Kind::aligned: {
        if (estimate.offset < 0) {
            const int rows = -estimate.offset;
            warn(Code::scrolledBackwards, index,
                 StringCatalogue::text(strings::scrollStitchScrolledBackwards,
                                       {{"index", number(index)}, {"rows", number(rows)}}));
            return {ScrollFrameOutcome::scrolledBackwards(rows), estimate};
        }
        const Alignment alignment{estimate.offset, estimate.confidence, estimate.method,
                                  estimate.ambiguous, false};
        return {accept(image, std::move(*luma), mask, index, alignment), estimate};
    }
    case Estimate::Kind::blankOverlap: {
        // Movement inside a blank overlap cannot be seen: trust the expected scroll distance,
        // as long as the blank rows it bridges stay within a frame.
        const std::int64_t h =
            std::min<std::int64_t>(height(), estimate.rows) - m_options.minimumOverlapRows;
        if (expected && *expected >= 1 && h >= 1 && height() >= *expected + m_blankRun) {
            const int offset = static_cast<int>(std::min(h, *expected));
            estimate.kind = Estimate::Kind::aligned;
            estimate.offset = offset;
            estimate.confidence = 0.25;
            estimate.method = ScrollAlignmentMethod::expectedOffset;
            const Alignment alignment{offset, 0.25, ScrollAlignmentMethod::expectedOffset, false,
                                      true};
            return {accept(image, std::move(*luma), mask, index, alignment), estimate};
        }
        return failed(Estimate::Kind::noMovement);
    }
    default:
        return failed(estimate.kind);
    }
}

ScrollFrameOutcome ScrollStitchSession::start(const platform::Image& frame, LumaPlane luma,
                                              const std::optional<ScrollMotionMask>& mask) {
    m_frameSize = PixelSize{frame.width(), frame.height()};
    const auto& colorSpace = frame.colorSpace();
    m_colorSpace = colorSpace.isRGB() ? colorSpace : platform::ColorSpace::sRGB();
    m_firstImage = frame;
    m_first = RGBAImage::fromImage(frame);
    m_last = frame;
    m_firstLuma = luma;
    m_lastLuma = std::move(luma);
    m_lastMask = mask;
    if (m_options.maxOutputHeight >= m_frameSize->height) return ScrollFrameOutcome::first();
    m_isFull = true;
    warn(Code::heightLimit, 0,
         StringCatalogue::text(strings::scrollStitchFirstFrameTooTall,
                               {{"max", number(m_options.maxOutputHeight)}}));
    return ScrollFrameOutcome::reachedHeightLimit(m_options.maxOutputHeight);
}

const ScrollChromeVerdicts& ScrollStitchSession::columnVerdicts(const LumaPlane& current,
                                                                PixelRange rows) const {
    // Judging, band voting and the pair's own sides ask the same question of one frame pair,
    // usually over the same rows: answer it once.
    if (!m_columnVerdicts || m_columnVerdicts->first != rows)
        m_columnVerdicts.emplace(rows,
                                 ScrollChromeDetector::staticColumns(*m_lastLuma, current, rows));
    return m_columnVerdicts->second;
}

PixelRange ScrollStitchSession::matchingColumns(const LumaPlane& current) const {
    const int w = width();
    if (!m_options.detectsStickyBands) return {0, w};
    ScrollChromeVotes fresh;
    fresh.add(columnVerdicts(current, {m_bands.header.value, height() - m_bands.footer.value}));
    const auto [freshL, freshT] = fresh.sides(w, true);
    const auto [votedL, votedT] = m_bands.sideVotes.sides(w, true);
    const int leading = std::max(freshL, votedL);
    const int trailing = std::max(freshT, votedT);
    // Static sidebars stay out of the alignment while at least half the width remains.
    if (leading + trailing < w / 2) return {leading, w - trailing};
    return {0, w};
}

ScrollStitchSession::Bands ScrollStitchSession::votedBands(const LumaPlane& previous,
                                                           const LumaPlane& current,
                                                           int offset) const {
    Bands bands = m_bands;
    if (!m_options.detectsStickyBands || offset < 8) return bands;
    const int w = width(), h = height();
    bands.sideVotes.add(columnVerdicts(current, {bands.header.value, h - bands.footer.value}));
    const auto [leading, trailing] = bands.sideVotes.sides(w, false);
    bands.leading.update(leading);
    bands.trailing.update(trailing);
    bands.rowVotes.add(ScrollChromeDetector::chromeRows(
        previous, current, {bands.leading.value, w - bands.trailing.value},
        m_options.maxStickyFraction, offset));
    const auto [header, footer] = bands.rowVotes.bands(h, m_options.maxStickyFraction);
    bands.header.update(header);
    bands.footer.update(footer);
    return bands;
}

ScrollFrameOutcome ScrollStitchSession::accept(const platform::Image& frame, LumaPlane luma,
                                               const std::optional<ScrollMotionMask>& mask,
                                               std::int64_t index, const Alignment& alignment) {
    if (!m_last || !m_lastLuma || !m_first) {
        auto message = StringCatalogue::text(strings::scrollStitchBeforeFirstFrame,
                                             {{"index", number(index)}});
        warn(Code::sizeMismatch, index, message);
        return ScrollFrameOutcome::rejected(std::move(message));
    }
    const int o = alignment.offset;
    const int h = height();
    Bands bands = votedBands(*m_lastLuma, luma, o);

    // The rows of the new frame that overlap the previous frame's content end above its footer;
    // a header deeper than that would hide the seam.
    const int available = h - bands.footer.value - o;
    if (available < bands.header.value) {
        const int header = bands.header.value;
        const int tolerance = header >= 80 ? header / 5 : 16;
        if (available >= header - tolerance && available >= 0) {
            bands.header = {available, std::nullopt, true};
        } else {
            warn(
                Code::alignmentFailed, index,
                StringCatalogue::text(
                    strings::scrollStitchMovedPastHeader,
                    {{"index", number(index)}, {"offset", number(o)}, {"header", number(header)}}));
            return ScrollFrameOutcome::alignmentFailed();
        }
    }

    const std::int64_t room = std::max<std::int64_t>(m_options.maxOutputHeight - outputHeight(), 0);
    const int appended = static_cast<int>(std::min<std::int64_t>(room, o));
    if (appended <= 0) {
        m_isFull = true;
        warn(Code::heightLimit, index,
             StringCatalogue::text(strings::scrollStitchHeightLimit,
                                   {{"max", number(m_options.maxOutputHeight)}}));
        return ScrollFrameOutcome::reachedHeightLimit(0);
    }
    if (alignment.ambiguous)
        warn(Code::ambiguousOffset, index,
             StringCatalogue::text(strings::scrollStitchAmbiguousOffset,
                                   {{"index", number(index)}, {"offset", number(o)}}));
    if (alignment.method == ScrollAlignmentMethod::expectedOffset) {
        m_blankRun += o;
        warn(Code::blankOverlap, index,
             StringCatalogue::text(strings::scrollStitchBlankOverlap,
                                   {{"index", number(index)}, {"offset", number(o)}}));
    } else {
        m_blankRun = 0;
    }
    m_bands = std::move(bands);
    if (!m_tailStart) commitFirst();
    recordPairSides(luma, o);
    rewindLayoutShift(luma, o, index);
    advanceTail(*m_last, frame, o, appended);
    m_lastTop += o;
    m_seams.push_back(
        {index, o, appended, alignment.confidence, alignment.method, m_lastTop, alignment.blank});
    m_last = frame;
    m_lastLuma = std::move(luma);
    m_lastMask = mask;
    if (room < o) {
        m_isFull = true;
        warn(Code::heightLimit, index,
             StringCatalogue::text(strings::scrollStitchHeightLimit,
                                   {{"max", number(m_options.maxOutputHeight)}}));
        return ScrollFrameOutcome::reachedHeightLimit(appended);
    }
    return ScrollFrameOutcome::appended(o, alignment.confidence);
}

void ScrollStitchSession::commitFirst() {
    const int h = height();
    const int header = m_bands.header.value;
    const int footer = m_bands.footer.value;
    const int contentBottom = h - footer;
    const int span = std::max(contentBottom - header, 1);
    const int margin = h - header - footer >= 1 ? std::min((h - header - footer) / 3, 80) : 0;
    // The seam with the next frame falls inside the content, up to 80 rows above the footer.
    const int cut = contentBottom - std::min(span - 1, margin);
    commit(*m_firstImage, 0, std::min<std::int64_t>(cut, m_firstImage->height()), std::nullopt);
    m_tailStart = cut;
    m_firstContentBottom = contentBottom;
}

void ScrollStitchSession::commit(const platform::Image& image, std::int64_t from, std::int64_t to,
                                 std::optional<int> pair) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, image.height());
    if (from >= to) return;
    m_pieces.push_back({RGBAImage::fromRows(image, static_cast<int>(from), static_cast<int>(to)),
                        m_committedRows, pair});
    m_committedRows += to - from;
}

void ScrollStitchSession::recordPairSides(const LumaPlane& current, int offset) {
    if (!m_options.detectsStickyBands || offset < 8) {
        m_pairSides.push_back(m_pairSides.empty() ? std::pair{0, 0} : m_pairSides.back());
        return;
    }
    const PixelRange rows{m_bands.header.value, height() - m_bands.footer.value};
    ScrollChromeVotes fresh;
    fresh.add(columnVerdicts(current, rows));
    m_pairSides.push_back(fresh.sides(width(), false));
    std::vector<int> edges;
    if (m_bands.leading.value >= 1) edges.push_back(m_bands.leading.value);
    if (m_bands.trailing.value >= 1) edges.push_back(width() - m_bands.trailing.value);
    m_indicators.add(ScrollIndicatorDetector::columns(*m_lastLuma, current, rows, offset, edges));
}

void ScrollStitchSession::rewindLayoutShift(const LumaPlane& current, int offset,
                                            std::int64_t index) {
    if (!m_options.detectsStickyBands || m_seams.empty() || !m_tailStart) return;
    const int h = height(), w = width();
    const int header = m_bands.header.value;
    const PixelRange rows{header, h - m_bands.footer.value};
    const PixelRange columns{m_bands.leading.value,
                             std::max(m_bands.leading.value + 1, w - m_bands.trailing.value)};
    const auto split = ScrollLayoutShift::splitRow(*m_lastLuma, current, offset, rows, columns);
    if (!split || *split < header || *split >= *m_tailStart ||
        *split - offset < std::max(header, h / 6))
        return;
    const std::int64_t target = *split + m_lastTop;
    if (target >= m_committedRows) return;
    std::vector<Piece> kept;
    for (auto& piece : m_pieces) {
        const std::int64_t end = piece.outputRow + piece.image.height();
        if (end <= target) {
            kept.push_back(std::move(piece));
        } else if (piece.outputRow < target) {
            const std::int64_t rowsAbove = target - piece.outputRow;
            const auto rowBytes = static_cast<std::size_t>(4 * piece.image.width());
            std::vector<std::uint8_t> bytes(piece.image.pixels().begin(),
                                            piece.image.pixels().begin() +
                                                static_cast<std::ptrdiff_t>(rowBytes * rowsAbove));
            kept.push_back({RGBAImage(piece.image.width(), rowsAbove, std::move(bytes)),
                            piece.outputRow, piece.pair});
        }
    }
    m_pieces = std::move(kept);
    warn(Code::layoutShift, index,
         StringCatalogue::text(strings::scrollStitchLayoutShift,
                               {{"index", number(index)},
                                {"row", number(*split)},
                                {"count", number(m_committedRows - target)}}));
    m_committedRows = target;
    m_tailStart = *split;
}

void ScrollStitchSession::advanceTail(const platform::Image& previous,
                                      const platform::Image& current, int offset, int appended) {
    if (!m_tailStart) return;
    const int h = height();
    const int header = m_bands.header.value;
    const int footer = m_bands.footer.value;
    std::int64_t c = *m_tailStart;
    const auto d = static_cast<int>(m_pairSides.size());
    std::int64_t f = h - footer;
    // Rows that scrolled under the current frame's header exist only in the previous frame.
    const std::int64_t g = std::min<std::int64_t>(f, offset + header);
    if (c < g) {
        commit(previous, c, g, d >= 2 ? std::optional<int>(d - 2) : std::nullopt);
        c = g;
    }
    const std::int64_t s = c - offset;
    if (appended < offset) {
        commit(current, s, f + appended - offset, d - 1);
        m_tailStart = f;
        return;
    }
    if (h - header - footer > 0) f -= std::min((h - header - footer) / 3, 80);
    if (f > s)
        commit(current, s, f, d - 1);
    else
        f = s;
    m_tailStart = f;
}

ScrollFrameOutcome ScrollStitchSession::appendAtKnownOffset(const platform::Image& image,
                                                            std::int64_t knownOffset) {
    const std::int64_t index = m_frameCount;
    ++m_frameCount;
    ScrollFrameOutcome outcome = ScrollFrameOutcome::reachedHeightLimit(0);
    if (!m_isFull) {
        m_columnVerdicts.reset();
        auto luma = LumaPlane::fromImage(image);
        if (luma && m_frameSize && image.width() == width() && image.height() == height() &&
            knownOffset > 0 && knownOffset < height() - m_options.minimumOverlapRows) {
            outcome = accept(image, std::move(*luma), std::nullopt, index,
                             {static_cast<int>(knownOffset), 1.0,
                              ScrollAlignmentMethod::expectedOffset, false, false});
        } else {
            auto message =
                StringCatalogue::text(strings::scrollStitchKnownOffsetUnusable,
                                      {{"index", number(index)}, {"offset", number(knownOffset)}});
            warn(Code::sizeMismatch, index, message);
            outcome = ScrollFrameOutcome::rejected(std::move(message));
        }
    }
    record({.frameIndex = index,
            .outcome = std::string(outcome.textCode()),
            .expectedOffset = knownOffset,
            .bestOffset = knownOffset,
            .method = ScrollAlignmentMethod::expectedOffset});
    return outcome;
}

} // namespace vorn
