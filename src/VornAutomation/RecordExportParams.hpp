#pragma once

#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// One span removed from the middle of an exported recording, in seconds from its start.
struct RecordExportCut {
    double start = 0;
    double end = 0;

    bool operator==(const RecordExportCut&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordExportCut fromJSON(const JSONReader& in);
};

// An edited copy of a stopped recording, asked for as the "export" of record_stop. Every field
// may be absent; the recording handler and the exporter supply the defaults.
struct RecordExportParams {
    enum class Format { mp4, gif };

    struct Range {
        double lower;
        double upper;
        bool contains(double value) const { return value >= lower && value <= upper; }
    };

    static constexpr std::array<std::string_view, 2> codecs{"hevc", "h264"};
    static constexpr std::array<std::string_view, 3> qualities{"low", "medium", "high"};
    static constexpr std::array<std::string_view, 4> webcamPositions{"top_left", "top_right",
                                                                     "bottom_left", "bottom_right"};
    static constexpr std::array<std::string_view, 2> webcamShapes{"circle", "rounded_rectangle"};
    static constexpr std::array<std::string_view, 3> webcamSizes{"small", "medium", "large"};
    static constexpr Range zoomScaleRange{1.25, 4};
    static constexpr Range zoomHoldRange{0.5, 5};
    static constexpr Range cursorScaleRange{0.5, 4};
    // The longest the recording handler lets one export run.
    static constexpr std::chrono::seconds timeLimit{300};

    std::optional<Format> format = std::nullopt;
    std::optional<std::string> codec = std::nullopt;
    std::optional<std::string> quality = std::nullopt;
    std::optional<double> trimStart = std::nullopt;
    std::optional<double> trimEnd = std::nullopt;
    std::optional<std::vector<RecordExportCut>> cuts = std::nullopt;
    std::optional<std::int64_t> fps = std::nullopt;
    std::optional<double> scale = std::nullopt;
    std::optional<std::int64_t> maxWidth = std::nullopt;
    std::optional<bool> clickHighlights = std::nullopt;
    std::optional<bool> keystrokeBadges = std::nullopt;
    std::optional<bool> audio = std::nullopt;
    std::optional<bool> autoZoom = std::nullopt;
    std::optional<double> zoomScale = std::nullopt;
    std::optional<double> zoomHoldSeconds = std::nullopt;
    std::optional<bool> webcam = std::nullopt;
    std::optional<std::string> webcamPosition = std::nullopt;
    std::optional<std::string> webcamShape = std::nullopt;
    std::optional<std::string> webcamSize = std::nullopt;
    std::optional<bool> cursor = std::nullopt;
    std::optional<double> cursorScale = std::nullopt;
    std::optional<double> cursorSmoothing = std::nullopt;

    // Throws invalid_argument for the first option out of its table or range, named with the
    // "export." prefix under which it travels.
    void validate() const;

    bool operator==(const RecordExportParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordExportParams fromJSON(const JSONReader& in);
};

template <>
struct WireEnumTraits<RecordExportParams::Format> {
    static constexpr RawValueTable<RecordExportParams::Format, 2> rawValues{{
        {RecordExportParams::Format::mp4, "mp4"},
        {RecordExportParams::Format::gif, "gif"},
    }};
};

// The edited copy that was written.
struct RecordExportResult {
    std::string path{};
    std::string mimeType{};
    double durationSeconds = 0;
    PixelSize pixelSize{};
    std::int64_t fps = 0;
    std::int64_t frameCount = 0;
    std::int64_t byteCount = 0;

    bool operator==(const RecordExportResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordExportResult fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<RecordExportCut> = true;
template <>
inline constexpr bool isWireMessage<RecordExportParams> = true;
template <>
inline constexpr bool isWireMessage<RecordExportResult> = true;

} // namespace vorn
