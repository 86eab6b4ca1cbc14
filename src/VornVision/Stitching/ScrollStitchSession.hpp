#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Pixels/RGBAImage.hpp"
#include "VornVision/Stitching/ScrollIndicatorDetector.hpp"
#include "VornVision/Stitching/ScrollMotionMask.hpp"
#include "VornVision/Stitching/ScrollOffsetEstimator.hpp"
#include "VornVision/Stitching/ScrollStickyEdges.hpp"
#include "VornVision/Stitching/ScrollStitchTypes.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

// Stitches the frames of one scrolling capture into one tall image, a frame at a time: judges
// each frame's offset against the latest accepted one, keeps sticky headers, footers and side
// columns once, ignores overlay scroll bars and animated content, rewinds after layout shifts
// and reports what it did. Problems are never errors: every frame gets an outcome and
// problems become warnings (at most 5 per code). A value with no threads of its own: the
// capture engine calls it from one task at a time.
class ScrollStitchSession {
public:
    static constexpr int warningsPerCode = 5;
    static constexpr std::size_t diagnosticsLimit = 1000;

    // Throws VornError (invalid_argument) for options out of range.
    explicit ScrollStitchSession(ScrollStitchOptions options = {});

    // The engine's normal path. expectedOffset: the scroll distance the engine expects, when it
    // has one; motionMask: where content animated while nothing scrolled.
    ScrollFrameOutcome append(const platform::Image& image,
                              std::optional<std::int64_t> expectedOffset = std::nullopt,
                              const std::optional<ScrollMotionMask>& motionMask = std::nullopt);
    // Places a frame at an offset the engine established itself, without judging pixels.
    ScrollFrameOutcome appendAtKnownOffset(const platform::Image& image, std::int64_t knownOffset);

    // The stitched image and its report. Throws VornError: invalid_argument "No frames to
    // stitch" before the first frame, internal_error when the image cannot be made. Leaves the
    // session unchanged.
    ScrollStitchResult finish() const;
    // The output so far, scaled to fit the box, without the repairs of finish(); nothing before
    // the first frame.
    std::optional<platform::Image> previewImage(int maxPixelWidth, int maxPixelHeight) const;

    const ScrollStitchOptions& options() const { return m_options; }
    const std::optional<PixelSize>& frameSize() const { return m_frameSize; }
    std::int64_t frameCount() const { return m_frameCount; }
    std::int64_t acceptedFrameCount() const;
    std::int64_t outputHeight() const;
    bool isFull() const { return m_isFull; }
    // The recorded warnings, then one summary per code raised more than 5 times.
    std::vector<ScrollStitchWarning> warnings() const;
    const std::vector<ScrollFrameDiagnostics>& diagnostics() const { return m_diagnostics; }
    const std::optional<ScrollFrameDiagnostics>& lastDiagnostics() const {
        return m_lastDiagnostics;
    }
    std::pair<int, int> stickyBands() const; // header, footer
    std::pair<int, int> staticSides() const; // leading, trailing

private:
    struct Seam {
        std::int64_t frameIndex = 0;
        int offset = 0;
        int appended = 0;
        double confidence = 0;
        ScrollAlignmentMethod method = ScrollAlignmentMethod::rowSignature;
        std::int64_t top = 0;
        bool blank = false;
    };
    struct Piece {
        RGBAImage image;
        std::int64_t outputRow = 0;
        std::optional<int> pair;
    };
    struct Alignment {
        int offset = 0;
        double confidence = 0;
        ScrollAlignmentMethod method = ScrollAlignmentMethod::rowSignature;
        bool ambiguous = false;
        bool blank = false;
    };
    struct Bands {
        ScrollChromeVotes rowVotes, sideVotes;
        ScrollBandHysteresis header, footer, leading, trailing;
    };
    struct Judged {
        ScrollFrameOutcome outcome;
        std::optional<ScrollOffsetEstimator::Estimate> estimate;
    };

    Judged judge(const platform::Image& image, std::int64_t index,
                 std::optional<std::int64_t> expectedOffset,
                 const std::optional<ScrollMotionMask>& mask);
    ScrollFrameOutcome start(const platform::Image& frame, LumaPlane luma,
                             const std::optional<ScrollMotionMask>& mask);
    // The static-column verdicts of the latest frame against the frame being offered.
    const ScrollChromeVerdicts& columnVerdicts(const LumaPlane& current, PixelRange rows) const;
    PixelRange matchingColumns(const LumaPlane& current) const;
    ScrollFrameOutcome accept(const platform::Image& frame, LumaPlane luma,
                              const std::optional<ScrollMotionMask>& mask, std::int64_t index,
                              const Alignment& alignment);
    Bands votedBands(const LumaPlane& previous, const LumaPlane& current, int offset) const;
    void commit(const platform::Image& image, std::int64_t from, std::int64_t to,
                std::optional<int> pair);
    void commitFirst();
    void recordPairSides(const LumaPlane& current, int offset);
    void rewindLayoutShift(const LumaPlane& current, int offset, std::int64_t index);
    void advanceTail(const platform::Image& previous, const platform::Image& current, int offset,
                     int appended);
    void warn(const ScrollStitchWarning::Code& code, std::optional<std::int64_t> frameIndex,
              std::string message);
    void record(ScrollFrameDiagnostics diagnostics);
    int height() const { return static_cast<int>(m_frameSize->height); }
    int width() const { return static_cast<int>(m_frameSize->width); }

    // Composition, in ScrollStitchComposition.cpp.
    std::pair<int, int> confirmed(std::optional<int> pair) const;
    std::int64_t trailingBlankRows(const RGBAImage& canvas, int footer, PixelRange columns) const;

    ScrollStitchOptions m_options;
    std::optional<PixelSize> m_frameSize;
    std::int64_t m_frameCount = 0;
    bool m_isFull = false;
    std::vector<ScrollFrameDiagnostics> m_diagnostics;
    std::optional<ScrollFrameDiagnostics> m_lastDiagnostics;
    std::vector<ScrollStitchWarning> m_recordedWarnings;
    std::map<ScrollStitchWarning::Code, int> m_warningCounts;
    // Frames are kept as given and read into RGBA only for the rows they contribute; the first
    // frame's RGBA copy serves the side repairs.
    std::optional<platform::Image> m_firstImage;
    std::optional<RGBAImage> m_first;
    std::optional<LumaPlane> m_firstLuma;
    platform::ColorSpace m_colorSpace; // the first frame's when it is an RGB space
    std::optional<platform::Image> m_last;
    std::optional<LumaPlane> m_lastLuma;
    std::optional<ScrollMotionMask> m_lastMask;
    std::vector<Piece> m_pieces;
    std::int64_t m_committedRows = 0;
    std::optional<std::int64_t> m_tailStart;
    std::vector<std::pair<int, int>> m_pairSides;
    std::vector<Seam> m_seams;
    std::int64_t m_lastTop = 0;
    std::int64_t m_firstContentBottom = 0;
    Bands m_bands;
    ScrollIndicatorColumns m_indicators;
    std::int64_t m_blankRun = 0;
    ScrollOffsetEstimator m_estimator;
    // Cleared for every offered frame.
    mutable std::optional<std::pair<PixelRange, ScrollChromeVerdicts>> m_columnVerdicts;
};

} // namespace vorn
