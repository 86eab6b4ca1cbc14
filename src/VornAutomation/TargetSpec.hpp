#pragma once

#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// Which markup items of a reviewed document become target regions.
enum class TargetItems { user, all };

template <>
struct WireEnumTraits<TargetItems> {
    static constexpr RawValueTable<TargetItems, 2> rawValues{{
        {TargetItems::user, "user"},
        {TargetItems::all, "all"},
    }};
};

// One numbered region of a review target. Readers take `kind` and `pairing` as open text.
struct TargetRegion {
    std::int64_t index = 1; // from 1, in the order of the regions
    std::string kind{};     // box, highlight, area, stamp or point
    PixelRect rect{};       // in the unmarked source image's pixels
    std::optional<PixelPoint> point = std::nullopt;
    std::optional<PixelRect> imageRect = std::nullopt; // in the marked-up image's pixels
    std::optional<PixelPoint> imagePoint = std::nullopt;
    std::optional<ScreenRect> screenRect = std::nullopt;
    std::optional<std::string> note = std::nullopt;
    std::optional<std::string> pairing = std::nullopt; // callout, arrow or nearest
    std::optional<std::int64_t> step = std::nullopt;
    std::optional<std::string> baseText = std::nullopt;
    std::vector<std::string> quotedText{};
    std::optional<std::string> stamp = std::nullopt;
    std::vector<std::string> itemIDs{};

    bool operator==(const TargetRegion&) const = default;
    nlohmann::ordered_json toJSON() const;
    static TargetRegion fromJSON(const JSONReader& in);
};

// An area that change checks leave out.
struct TargetIgnore {
    PixelRect rect{};
    std::string reason{}; // snake_case, such as "user_cover"

    bool operator==(const TargetIgnore&) const = default;
    nlohmann::ordered_json toJSON() const;
    static TargetIgnore fromJSON(const JSONReader& in);
};

// A marked-up screenshot as numbered regions an agent can work through and check against.
struct TargetSpec {
    static constexpr std::size_t maximumRegions = 25;
    static constexpr std::size_t maximumNoteLength = 500;     // user-perceived characters
    static constexpr std::size_t maximumBaseTextLength = 300; // user-perceived characters
    static constexpr std::string_view coordinatesNote =
        "rect, point and ignore are pixels of the unmarked source image (pixel_size); image_rect "
        "and image_point are pixels of the returned marked-up image; screen_rect is global "
        "screen points";

    std::vector<TargetRegion> regions{};
    std::vector<std::string> generalNotes{};
    std::vector<TargetIgnore> ignore{};
    PixelSize pixelSize{}; // of the unmarked source image
    std::optional<PixelSize> imagePixelSize = std::nullopt;
    std::optional<std::string> sourceID = std::nullopt;
    std::optional<std::int64_t> regionsTruncated = std::nullopt;
    std::vector<std::string> unusedItemIDs{};
    std::string coordinates{coordinatesNote};

    bool operator==(const TargetSpec&) const = default;
    nlohmann::ordered_json toJSON() const;
    static TargetSpec fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<TargetRegion> = true;
template <>
inline constexpr bool isWireMessage<TargetIgnore> = true;
template <>
inline constexpr bool isWireMessage<TargetSpec> = true;

} // namespace vorn
