#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CompareParams.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenPoint.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// What a compare result says about one side. The screen fields come only with a trusted screen
// capture, the one kind whose pixels can be mapped back onto the screen.
struct CompareSideInfo {
    std::optional<std::string> id = std::nullopt;
    std::optional<std::string> path = std::nullopt;
    std::optional<std::string> itemID = std::nullopt;
    PixelSize pixelSize{};
    std::optional<ScreenRect> screenFrame = std::nullopt;
    std::optional<double> scale = std::nullopt;
    std::optional<Date> capturedAt = std::nullopt;
    bool trustedScreen = false;

    bool operator==(const CompareSideInfo&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareSideInfo fromJSON(const JSONReader& in);
};

struct CompareAlignment {
    std::string mode;  // "target" or "none"
    std::string space; // "image", "window" or "screen"
    std::optional<ScreenPoint> movedByPoints = std::nullopt;
    bool beforeResampled = false;

    bool operator==(const CompareAlignment&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareAlignment fromJSON(const JSONReader& in);
};

struct CompareSizeChange {
    PixelSize before{};
    PixelSize after{};

    bool operator==(const CompareSizeChange&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareSizeChange fromJSON(const JSONReader& in);
};

// One change region. The compare tool numbers, rounds and cuts before it builds one; the record
// stores what it is given.
struct CompareRegion {
    std::int64_t index = 1; // from 1
    std::string kind;       // "changed", "added" or "removed"
    PixelRect rect{};
    std::optional<ScreenRect> screenRect = std::nullopt;
    std::optional<PixelRect> beforeRect = std::nullopt;
    double areaFraction = 0;
    double meanDelta = 0;
    std::optional<std::string> textBefore = std::nullopt;
    std::optional<std::string> textAfter = std::nullopt;

    bool operator==(const CompareRegion&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareRegion fromJSON(const JSONReader& in);
};

struct CompareTextLine {
    std::string text;
    PixelRect rect{};

    bool operator==(const CompareTextLine&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareTextLine fromJSON(const JSONReader& in);
};

struct CompareTextChange {
    std::string before;
    std::string after;
    PixelRect rect{}; // after-image pixels

    bool operator==(const CompareTextChange&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareTextChange fromJSON(const JSONReader& in);
};

struct CompareTextChanges {
    std::vector<CompareTextLine> added{};
    std::vector<CompareTextLine> removed{};
    std::vector<CompareTextChange> changed{};

    bool operator==(const CompareTextChanges&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareTextChanges fromJSON(const JSONReader& in);
};

struct CompareImage {
    std::string kind; // the raw value of the CompareImageKind it was written for
    ImageResult image;
    std::optional<std::string> documentPath = std::nullopt; // overlay only

    bool operator==(const CompareImage&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareImage fromJSON(const JSONReader& in);
};

// The result of "compare". Every list is written even when empty, and nothing has a default
// when read: a result without its warnings or images is a broken one.
struct CompareResult {
    static constexpr std::string_view coordinatesNote =
        "rect and text rects are pixels of the after image (and the overlay); beforeRect is "
        "pixels of the before image; screen = screen_origin + pixel / scale";

    bool changed = false;
    double changeScore = 0;
    std::int64_t comparedPixelCount = 0;
    std::int64_t ignoredPixelCount = 0;
    CompareAlignment alignment{};
    std::optional<CompareSizeChange> sizeChanged = std::nullopt;
    CompareSideInfo before{};
    CompareSideInfo after{};
    std::vector<CompareRegion> regions{};
    std::int64_t regionsTruncated = 0;
    std::optional<CompareTextChanges> textChanges = std::nullopt;
    std::optional<std::vector<Redaction>> redactions = std::nullopt;
    std::vector<std::string> warnings{};
    std::vector<CompareImage> images{};
    std::string coordinates{coordinatesNote};

    // The first written image, else the after side's file.
    std::optional<std::string> auditOutputPath() const;

    bool operator==(const CompareResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<CompareResult>);

namespace Methods {
struct Compare {
    using Params = CompareParams;
    using Result = CompareResult;
    static constexpr AutomationMethod method = AutomationMethod::compare;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<CompareSideInfo> = true;
template <>
inline constexpr bool isWireMessage<CompareAlignment> = true;
template <>
inline constexpr bool isWireMessage<CompareSizeChange> = true;
template <>
inline constexpr bool isWireMessage<CompareRegion> = true;
template <>
inline constexpr bool isWireMessage<CompareTextLine> = true;
template <>
inline constexpr bool isWireMessage<CompareTextChange> = true;
template <>
inline constexpr bool isWireMessage<CompareTextChanges> = true;
template <>
inline constexpr bool isWireMessage<CompareImage> = true;
template <>
inline constexpr bool isWireMessage<CompareResult> = true;

} // namespace vorn
