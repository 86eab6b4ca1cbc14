#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// What to measure: a pixel ({"at": …}), a rectangle ({"rect": …}) or an anchor written as its
// own object, so that an agent can name a label by its text instead of by its pixels.
class MeasureTarget {
public:
    using Value = std::variant<PixelPoint, PixelRect, VornAnchor>;

    static MeasureTarget pixel(PixelPoint at) { return MeasureTarget(at); }
    static MeasureTarget rect(PixelRect rect) { return MeasureTarget(rect); }
    static MeasureTarget anchor(VornAnchor anchor) { return MeasureTarget(std::move(anchor)); }

    const Value& value() const { return m_value; }
    bool isAX() const;
    std::optional<VornAnchor::OCRQuery> ocrQuery() const;

    // `label` ("from" or "to") opens every message, so each begins with the path of the fault.
    void validate(std::string_view label) const;

    bool operator==(const MeasureTarget&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasureTarget fromJSON(const JSONReader& in);

private:
    explicit MeasureTarget(Value value) : m_value(std::move(value)) {}

    Value m_value;
};

// The params of "measure". Reading checks JSON types and the target forms only.
struct MeasureParams {
    static constexpr std::int64_t maxTolerance = 128;

    ImageSource source{};
    MeasureTarget from = MeasureTarget::pixel({});
    std::optional<MeasureTarget> to = std::nullopt;
    std::optional<bool> bounds = std::nullopt;
    std::optional<std::int64_t> tolerance = std::nullopt; // absent: the tool's 12
    std::optional<double> scale = std::nullopt;           // absent: the caller's scale

    // Throws invalid_argument for the first fault: source, from, to, then the options.
    void validate() const;
    bool needsAX() const;
    bool needsText() const;

    bool operator==(const MeasureParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasureParams fromJSON(const JSONReader& in);
};

// One length in image pixels and in points, both rounded to two decimals.
struct MeasuredLength {
    double px = 0;
    double pt = 0;

    // A scale of 0.01 or less counts as 0.01, so that no length becomes infinite.
    static MeasuredLength measuring(double px, double scale);

    bool operator==(const MeasuredLength&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasuredLength fromJSON(const JSONReader& in);
};

struct MeasuredElement {
    PixelRect frame{};
    std::optional<ScreenRect> screenRect = std::nullopt;
    std::string source; // "ocr", "ax", "screen_point", "rect", "point" or "edges"
    MeasuredLength width{};
    MeasuredLength height{};

    static MeasuredElement measuring(PixelRect frame, std::optional<ScreenRect> screenRect,
                                     std::string source, double scale);

    bool operator==(const MeasuredElement&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasuredElement fromJSON(const JSONReader& in);
};

// The run of same-coloured pixels around one pixel; the distances to its ends leave the pixel
// itself out, so left + right + 1 is the width.
struct MeasureSpan {
    PixelRect rect{};
    MeasuredLength width{};
    MeasuredLength height{};
    MeasuredLength left{};
    MeasuredLength right{};
    MeasuredLength up{};
    MeasuredLength down{};
    std::optional<std::vector<std::string>> openSides = std::nullopt;

    static MeasureSpan measuring(PixelRect rect, PixelPoint from,
                                 const std::vector<std::string>& openSides, double scale);

    bool operator==(const MeasureSpan&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasureSpan fromJSON(const JSONReader& in);
};

// How `to` sits relative to `from`; every offset is to minus from.
struct MeasureGap {
    MeasuredLength horizontal{};
    MeasuredLength vertical{};
    MeasuredLength distance{};
    std::string position;
    MeasuredLength leftEdges{};
    MeasuredLength rightEdges{};
    MeasuredLength topEdges{};
    MeasuredLength bottomEdges{};
    MeasuredLength centerX{};
    MeasuredLength centerY{};
    MeasuredLength centers{};

    static MeasureGap measuring(PixelRect from, PixelRect to, double scale);

    bool operator==(const MeasureGap&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasureGap fromJSON(const JSONReader& in);
};

// The result of "measure". It writes no file, so its audit entry names none.
struct MeasureResult {
    static constexpr std::string_view methodNote =
        "Frames come from OCR boxes (text), Accessibility frames (ax), the coordinates given, or "
        "edges detected in the pixels (the first color change past the tolerance). px are the "
        "image's own pixels; pt = px \u00f7 scale.";

    PixelSize pixelSize{};
    double scale = 1;
    MeasuredElement from{};
    std::optional<MeasuredElement> to = std::nullopt;
    std::optional<MeasureGap> gap = std::nullopt;
    std::optional<MeasureSpan> span = std::nullopt;
    std::string method{methodNote};

    std::optional<std::string> auditOutputPath() const { return std::nullopt; }

    bool operator==(const MeasureResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static MeasureResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<MeasureResult>);

namespace Methods {
struct Measure {
    using Params = MeasureParams;
    using Result = MeasureResult;
    static constexpr AutomationMethod method = AutomationMethod::measure;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<MeasureTarget> = true;
template <>
inline constexpr bool isWireMessage<MeasureParams> = true;
template <>
inline constexpr bool isWireMessage<MeasuredLength> = true;
template <>
inline constexpr bool isWireMessage<MeasuredElement> = true;
template <>
inline constexpr bool isWireMessage<MeasureSpan> = true;
template <>
inline constexpr bool isWireMessage<MeasureGap> = true;
template <>
inline constexpr bool isWireMessage<MeasureResult> = true;

} // namespace vorn
