#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CombineSource.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornDocument/Canvas/CombineLayout.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "combine": 2 to 24 images laid out as one. The layout fields have no defaults
// here; combineLayout() fills them in, and the handler those of the output.
struct CombineParams {
    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    std::vector<CombineSource> sources{};
    std::optional<std::string> layout = std::nullopt;
    std::optional<std::int64_t> columns = std::nullopt;
    std::optional<double> gap = std::nullopt;
    std::optional<std::string> align = std::nullopt;
    std::optional<std::string> match = std::nullopt;
    std::optional<std::string> background = std::nullopt;
    std::optional<double> padding = std::nullopt;
    std::optional<std::vector<std::string>> labels = std::nullopt;
    std::optional<bool> captions = std::nullopt;
    std::optional<bool> saveToLibrary = std::nullopt;
    std::optional<std::int64_t> maxDimension = std::nullopt;
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<double> quality = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire

    // Throws invalid_argument for the first fault: sources, then the layout, then the output.
    void validate() const;
    // Whether the background is the markup theme's colour, which only the caller knows.
    bool wantsThemeBackground() const;
    // The layout to draw, every default filled in and checked against the number of sources.
    CombineLayout combineLayout(std::optional<RGBAColor> themeColor) const;

    bool operator==(const CombineParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CombineParams fromJSON(const JSONReader& in);
};

struct CombinePane {
    std::int64_t index = 1; // from 1
    PixelRect rect{};
    std::optional<PixelRect> labelRect = std::nullopt;
    std::optional<std::string> label = std::nullopt;
    std::optional<std::string> captureID = std::nullopt;
    std::optional<std::string> path = std::nullopt;
    std::optional<std::string> itemID = std::nullopt;
    PixelSize sourcePixelSize{};
    double sourceScale = 1;
    bool enlarged = false;

    bool operator==(const CombinePane&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CombinePane fromJSON(const JSONReader& in);
};

struct CombineResult {
    static constexpr std::string_view coordinatesNote =
        "pane rects are pixels of the returned image; annotate it by its id with those rects";

    std::optional<SavedCopy> savedTo = std::nullopt;
    ImageResult image;
    std::string documentPath;
    std::vector<CombinePane> panes{};
    CombineLayout layout{};
    PixelSize fullPixelSize{};
    double scale = 1;
    std::optional<std::string> itemID = std::nullopt;
    std::optional<std::vector<Redaction>> redactions = std::nullopt;
    std::vector<std::string> warnings{};
    std::string coordinates{coordinatesNote};

    std::optional<std::string> auditOutputPath() const { return image.path; }
    std::optional<std::string> saveCopySourcePath() const { return image.path; }

    bool operator==(const CombineResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CombineResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<CombineResult> && SavableResult<CombineResult>);

namespace Methods {
struct Combine {
    using Params = CombineParams;
    using Result = CombineResult;
    static constexpr AutomationMethod method = AutomationMethod::combine;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<CombineParams> = true;
template <>
inline constexpr bool isWireMessage<CombinePane> = true;
template <>
inline constexpr bool isWireMessage<CombineResult> = true;

} // namespace vorn
