#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONCodingTraits.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// How a stitching run is configured. Decoded options are not validated; the caller validates.
struct ScrollStitchOptions {
    static constexpr std::int64_t defaultMaxOutputHeight = 30000;

    std::int64_t maxOutputHeight = defaultMaxOutputHeight; // rows; reaching it ends the run
    bool usesVisionRegistration = true;  // the estimator may ask image registration for offsets
    bool detectsStickyBands = true;      // sticky headers, footers and side columns kept once
    double maxStickyFraction = 0.3;      // 0...0.45 of the frame height
    double minimumConfidence = 0.5;      // 0...1: the least confidence an offset is trusted at
    std::int64_t minimumOverlapRows = 8; // rows two consecutive frames must share

    // Throws VornError (invalid_argument) naming the first field out of range.
    void validate() const;

    bool operator==(const ScrollStitchOptions&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScrollStitchOptions fromJSON(const JSONReader& in);
};

enum class ScrollAlignmentMethod { vision, rowSignature, expectedOffset, strips };

std::string_view rawValue(ScrollAlignmentMethod method);
std::optional<ScrollAlignmentMethod> scrollAlignmentMethodFromRawValue(std::string_view raw);

template <>
struct JSONDecoding<ScrollAlignmentMethod> {
    static ScrollAlignmentMethod fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<ScrollAlignmentMethod> {
    static nlohmann::ordered_json toJSON(ScrollAlignmentMethod method);
};

// How one offered frame fared. Only the payload of its own kind is set; the others stay zero,
// so equality compares the kind and its payload.
struct ScrollFrameOutcome {
    enum class Kind {
        first,
        appended, // offset, confidence
        noMovement,
        scrolledBackwards, // offset
        alignmentFailed,
        contentNotScrolling,
        reachedHeightLimit, // appendedRows: rows of this frame that still fitted
        rejected,           // reason
    };

    Kind kind = Kind::first;
    std::int64_t offset = 0;
    double confidence = 0;
    std::int64_t appendedRows = 0;
    std::string reason{};

    static ScrollFrameOutcome first() { return {}; }
    static ScrollFrameOutcome appended(std::int64_t offset, double confidence);
    static ScrollFrameOutcome noMovement() { return {.kind = Kind::noMovement}; }
    static ScrollFrameOutcome scrolledBackwards(std::int64_t offset);
    static ScrollFrameOutcome alignmentFailed() { return {.kind = Kind::alignmentFailed}; }
    static ScrollFrameOutcome contentNotScrolling() { return {.kind = Kind::contentNotScrolling}; }
    static ScrollFrameOutcome reachedHeightLimit(std::int64_t appendedRows);
    static ScrollFrameOutcome rejected(std::string reason);

    // Whether the frame contributed rows.
    bool addedRows() const;
    // The code written into the frame's diagnostics ("first", "no_movement", …).
    std::string_view textCode() const;

    bool operator==(const ScrollFrameOutcome&) const = default;
};

// What the session learned about one frame.
struct ScrollFrameDiagnostics {
    std::int64_t frameIndex = 0;
    std::string outcome{}; // the outcome's text code
    std::optional<std::int64_t> expectedOffset{};
    std::optional<std::int64_t> bestOffset{};
    std::optional<double> bestScore{};
    std::optional<ScrollAlignmentMethod> method{};
    std::optional<double> animatedFraction{};

    bool operator==(const ScrollFrameDiagnostics&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScrollFrameDiagnostics fromJSON(const JSONReader& in);
};

// One join in the stitched image: where the rows of a frame after the first begin.
struct ScrollSeam {
    std::int64_t frameIndex = 0;
    std::int64_t offset = 0; // rows the content moved since the previous accepted frame
    std::int64_t appendedRows = 0;
    std::int64_t outputRow = 0;
    double confidence = 0;
    ScrollAlignmentMethod method = ScrollAlignmentMethod::rowSignature;

    bool operator==(const ScrollSeam&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScrollSeam fromJSON(const JSONReader& in);
};

struct ScrollStitchWarning {
    // An open set of codes: any text makes one, and codes with equal texts are equal.
    struct Code {
        std::string rawValue;

        static const Code noMovement;
        static const Code alignmentFailed;
        static const Code contentNotScrolling;
        static const Code contentAnimating; // raised by the capture engine, not the session
        static const Code scrolledBackwards;
        static const Code ambiguousOffset;
        static const Code blankOverlap;
        static const Code layoutShift;
        static const Code sizeMismatch;
        static const Code heightLimit;

        auto operator<=>(const Code&) const = default;
    };

    Code code{};
    std::optional<std::int64_t> frameIndex{};
    std::string message{}; // one sentence for a person or an AI client

    bool operator==(const ScrollStitchWarning&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScrollStitchWarning fromJSON(const JSONReader& in);
};

// What a finished run did.
struct ScrollStitchReport {
    std::int64_t frameCount = 0;
    std::int64_t acceptedFrameCount = 0;
    PixelSize frameSize{};
    PixelSize outputSize{};
    std::int64_t headerRows = 0;
    std::int64_t footerRows = 0;
    std::optional<std::int64_t> leadingStaticColumns{};
    std::optional<std::int64_t> trailingStaticColumns{};
    std::vector<ScrollSeam> seams{};
    std::vector<ScrollStitchWarning> warnings{};
    bool truncated = false;
    std::optional<std::int64_t> trimmedTrailingRows{}; // only when rows were trimmed

    // The lowest seam confidence; nothing without seams.
    std::optional<double> minimumConfidence() const;

    bool operator==(const ScrollStitchReport&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScrollStitchReport fromJSON(const JSONReader& in);
};

struct ScrollStitchResult {
    platform::Image image{};
    ScrollStitchReport report{};
};

} // namespace vorn

template <>
struct std::hash<vorn::ScrollStitchWarning::Code> {
    std::size_t operator()(const vorn::ScrollStitchWarning::Code& code) const noexcept {
        return std::hash<std::string>{}(code.rawValue);
    }
};
